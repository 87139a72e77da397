#pragma once

#include <QString>

// Name of a new, empty, owner-only file "Tavlin…" in the temporary folder; empty when none
// can be created.
QString tempFileName();

// "tavlin" in $XDG_RUNTIME_DIR (else in the temporary folder, with the user id), mode 0700 and
// the user's own: where pages holding a password are written. Empty when it cannot be had so.
QString runtimeFolder();
