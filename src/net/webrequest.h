#pragma once

#include "net/site.h"

#include <QString>

class HttpTransfer;
class QIODevice;

// The proxy every request of a window goes through, as configured when the window was built.
struct ProxySetting
{
    bool on = false;
    QString host;
    // 0 for a stored port that is none (not a number, out of range): it fails to connect.
    quint16 port = 0;
    // With a login, every request through the proxy and every CONNECT carries
    // "Proxy-Authorization: Basic" of the UTF-8 "login:password".
    QString login;
    QString password;

    QByteArray authorization() const;
};

// The proxy of the settings, read now.
ProxySetting storedProxy();

// Queues on `http` a route change and one GET of `path` from `site`, through `proxy` when it is
// on (a secure site through a CONNECT tunnel). The body lands in `to` (null discards it);
// `http` reports with done(bool). The request line's target is "http://host/path" to a proxy
// that reads it (a plain site through the proxy), the path otherwise (inside a tunnel too). Headers, in this order: Host, Proxy-Authorization (only to a
// proxy that reads it, with a login), Referer (only without proxy and when not empty),
// Content-Length: 0.
void webRequest(HttpTransfer* http, const ProxySetting& proxy, const Site& site, const QString& path,
                QIODevice* to, const QString& referer = QString());

// A value made safe for a query string: its Latin-1 bytes, percent-encoded except the
// unreserved characters, so plain logins and passwords go out unchanged. A character outside
// Latin-1 goes out as "&#N;" (encoded), as browsers submit it from the provider's Latin-1 forms.
QString encodeQueryValue(const QString& value);

// A link read from a provider's (Latin-1) page, made fit for our request line: what may not
// stand there (blanks, controls, 8-bit bytes, quotes, angle brackets) is percent-encoded, while
// the delimiters and the page's own "%XX" escapes stay as the page wrote them.
QString encodeLink(const QString& link);
