#pragma once

#include <QString>

// The marks a running browser leaves in its folders. Both families point a symbolic link at
// text naming the process that holds the profile; a crash leaves the link behind, so the
// link alone does not prove the browser is running.
namespace BrowserLock {

enum class Kind {
    // "lock" in the profile folder, pointing at "address:+pid" (older builds: "address:pid").
    Firefox,
    // "SingletonLock" in the user data folder, pointing at "host-pid".
    Chromium,
};

// Whether the link names a live process. A missing link is free; a link that cannot be read,
// or that names another machine (a shared home), counts as held since the owner cannot be
// checked from here.
bool isHeld(const QString& lockLink, Kind kind);

// Whether a process with this id exists on this machine.
bool isProcessAlive(qint64 pid);

} // namespace BrowserLock
