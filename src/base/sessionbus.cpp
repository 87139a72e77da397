/*
 * True when the address variable is set, else only when the runtime folder holds a "bus" entry;
 * nothing is connected.
 */
#include "base/sessionbus.h"

#include <QFileInfo>
#include <QString>

bool SessionBus::exists()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}
