#pragma once

#include "siteroutes.h"

#include <optional>

// The simulated pages of this service; nullopt when the request is not one of them.
std::optional<SimResponse> mailRoute(const SimTarget& target);
