#pragma once

// Whether a session bus is there to be reached. Without an address or the usual socket, asking
// Qt for the session bus could launch one, which a program started outside a desktop must not.
namespace SessionBus {
bool exists();
}
