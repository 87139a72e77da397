#pragma once

#include "siteroutes.h"

#include <optional>

// The simulated pages of this service; nullopt when the request is not one of them.
std::optional<SimResponse> toolsRoute(const SimTarget& target);

// Body of the rate-test file "/4096.rnd": 4096 Ko of fixed pseudo-random bytes.
const QByteArray& rateTestFile();
