#pragma once

#include <QString>

class HttpTransfer;
class QIODevice;

// Queues on `http` a host change and one GET of `path` from `host`, through the proxy of the
// settings when it is on. The body lands in `to`; `http` reports with done(bool).
// Headers, in this order: Host, Referer (only without proxy and when not empty),
// Content-Length: 0.
void webRequest(const QString& host, const QString& path, HttpTransfer* http, QIODevice* to,
                const QString& referer = QString());

// A value made safe for a query string: its Latin-1 bytes, percent-encoded except the
// unreserved characters, so plain logins and passwords go out unchanged. A character outside
// Latin-1 goes out as "&#N;" (encoded), as browsers submit it from the provider's Latin-1 forms.
QString encodeQueryValue(const QString& value);

// A link read from a provider's (Latin-1) page, made fit for our request line: what may not
// stand there (blanks, controls, 8-bit bytes, quotes, angle brackets) is percent-encoded, while
// the delimiters and the page's own "%XX" escapes stay as the page wrote them.
QString encodeLink(const QString& link);

// Name of a new, empty, owner-only file "Tavlin…" in the temporary folder; empty when none
// can be created.
QString tempFileName();
