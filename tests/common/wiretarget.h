#pragma once

#include "net/site.h"

#include <QByteArray>

// How the target of a request line through the proxy begins for `site`: the whole address
// to a proxy that reads it, nothing before the path inside a CONNECT tunnel.
inline QByteArray proxiedTargetBase(const Site& site)
{
    return site.secure ? QByteArray() : "http://" + site.host.toLatin1();
}
