/*
 * Turns a request into a simulated response. resolveTarget splits either a proxy-style absolute
 * URL, or a path plus Host header, into host, path and query. answer offers a GET to each
 * service's route, then serves our web site or the subscriber pages from the resources, or else a
 * 404. serialize renders the response as HTTP/1.1 with a Content-Length. Hosts are compared in
 * lower case, without the port.
 */
#include "siteroutes.h"
#include "routecommon.h"

#include "billingroutes.h"
#include "mailroutes.h"
#include "telephonyroutes.h"
#include "toolsroutes.h"

#include "base/buildconstants.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>

namespace {



QByteArray stripPort(const QByteArray& host)
{
    // lastIndexOf keeps a host without a port whole: "Host:80" gives "host", and "Host" stays
    // "host".
    const qsizetype colon = host.lastIndexOf(':');
    return (colon < 0 ? host : host.left(colon)).toLower();
}

SimResponse notFound()
{
    return {404, Html,
            "<html><head><title>404 Not Found</title></head>\n"
            "<body><h1>Not Found</h1><p>The requested URL was not found on this server.</p></body>"
            "</html>\n"};
}

QByteArray contentTypeOf(const QString& path)
{
    // Files ending in ".txt" are plain text and everything else is HTML, both Latin-1.
    return path.endsWith(QLatin1String(".txt")) ? Text : Html;
}

// A resource file, byte for byte; nothing for a folder or a missing name.
bool readResource(const QString& name, QByteArray* bytes)
{
    if (!QFileInfo(name).isFile())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

// Query values decoded as a CGI script on the provider's side would: "+" is a blank and
// %XX are Latin-1 bytes.
QHash<QString, QString> parseQuery(const QByteArray& query)
{
    QHash<QString, QString> values;
    // Unlike the value, the key keeps its '+' signs. For a repeated name the first value wins.
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        value.replace('+', ' ');
        const QString name = QString::fromLatin1(QByteArray::fromPercentEncoding(key));
        if (!values.contains(name))
            values.insert(name, QString::fromLatin1(QByteArray::fromPercentEncoding(value)));
    }
    return values;
}

bool safeName(const QString& login)
{
    // Keeps the login inside the page folder: no slash and not "..".
    return !login.isEmpty() && !login.contains(QLatin1Char('/')) && login != QLatin1String("..");
}

// A page per login under ":/pages/subscriber<path>/<login>.html"; the provider answers a bad
// login or password with an ordinary page, status 200.
SimResponse subscriberPage(const SimTarget& target)
{
    const QString root = QStringLiteral(":/pages/subscriber");
    const QString path = QString::fromLatin1(target.path);
    SimResponse response{200, Html, {}};
    // A resource at the exact path wins over the per-login lookup.
    if (readResource(root + path, &response.body)) {
        response.contentType = contentTypeOf(path);
        return response;
    }
    const QHash<QString, QString> query = parseQuery(target.query);
    // Without a login parameter the page is a 404, while an empty or wrong login gets the failure
    // page.
    if (!query.contains(QStringLiteral("login")))
        return notFound();
    const QString login = query.value(QStringLiteral("login"));
    const bool known =
        safeName(login) && readResource(root + path + QLatin1Char('/') + login + ".html", &response.body);
    // An unknown login and a wrong password both fall through to the same failure page.
    if (known && query.value(QStringLiteral("pass")) == DemoPassword)
        return response;
    if (!readResource(root + QStringLiteral("/login_failed.html"), &response.body))
        return notFound();
    return response;
}

SimResponse webPage(const SimTarget& target, const QByteArray& version)
{
    // The version text is served as is, with no charset.
    if (target.path == "/version.php")
        return {200, "text/plain", version};
    SimResponse response{200, contentTypeOf(QString::fromLatin1(target.path)), {}};
    if (readResource(QStringLiteral(":/pages/web") + QString::fromLatin1(target.path), &response.body))
        return response;
    return notFound();
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 413:
        return "Payload Too Large";
    default:
        // Every status not listed above, 404 included, gets this phrase.
        return "Not Found";
    }
}

} // namespace

SimTarget resolveTarget(const QByteArray& target, const QByteArray& hostHeader)
{
    SimTarget resolved;
    QByteArray rest = target;
    if (target.startsWith("http://")) {
        const qsizetype slash = target.indexOf('/', 7);
        resolved.host = stripPort(target.mid(7, slash < 0 ? -1 : slash - 7));
        rest = slash < 0 ? QByteArray("/") : target.mid(slash);
    } else {
        resolved.host = stripPort(hostHeader.trimmed());
    }
    // Everything after the first '?' is the query.
    const qsizetype question = rest.indexOf('?');
    resolved.path = question < 0 ? rest : rest.left(question);
    resolved.query = question < 0 ? QByteArray() : rest.mid(question + 1);
    return resolved;
}

SimResponse answer(const SimTarget& target, const QByteArray& version)
{
    // Only the stand-in webmail takes a form post, as a browser sends it.
    if (target.method != "GET")
        return mailRoute(target).value_or(SimResponse{400, Html, "<html>Bad Request</html>\n"});
    // Each service's own pages first.
    for (auto route : {billingRoute, mailRoute, telephonyRoute, toolsRoute}) {
        if (std::optional<SimResponse> response = route(target))
            return *response;
    }
    if (target.host == TAVLIN_WEB_HOST)
        return webPage(target, version);
    if (target.host == TAVLIN_SUBSCRIBER_HOST)
        return subscriberPage(target);
    return notFound();
}

QByteArray serialize(const SimResponse& response, bool closing)
{
    QByteArray bytes =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    // An empty content type sends no Content-Type header.
    if (!response.contentType.isEmpty())
        bytes += "Content-Type: " + response.contentType + "\r\n";
    // Content-Length lets a keep-alive client find where the body ends.
    bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (closing)
        bytes += "Connection: close\r\n";
    bytes += "\r\n" + response.body;
    return bytes;
}
