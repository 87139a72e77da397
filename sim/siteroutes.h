#pragma once

#include <QByteArray>

// One simulated answer, before it is put on the wire.
struct SimResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

// Where a request goes, from an absolute target (as a proxy is spoken to) or from an
// origin-form target and the Host header. The host comes without its port.
struct SimTarget
{
    QByteArray host;
    QByteArray path;
    QByteArray query;
    QByteArray method = "GET";
    QByteArray body;
};

SimTarget resolveTarget(const QByteArray& target, const QByteArray& hostHeader);

// The sites themselves. `version` is the body of our "/version.php".
SimResponse answer(const SimTarget& target, const QByteArray& version);

// "HTTP/1.1 ..." status line, headers and body, ready to write.
QByteArray serialize(const SimResponse& response, bool closing);
