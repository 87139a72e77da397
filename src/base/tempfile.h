#pragma once

#include <QString>

// Name of a new, empty, owner-only file "Tavlin…" in the temporary folder; empty when none
// can be created.
QString tempFileName();
