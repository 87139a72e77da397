/*
 * Reads the proxy from the settings and turns a site, a path and that proxy into a route and an
 * ordered list of headers for HttpTransfer; two encoders prepare query values and page links for
 * the request line. webRequest() calls setRoute() before get(), because the transfer queues both
 * in call order and each request takes the route set before it.
 */
#include "net/webrequest.h"

#include "base/settings.h"
#include "net/httptransfer.h"

ProxySetting storedProxy()
{
    ProxySetting proxy;
    proxy.on = Settings::boolean(Settings::Key::UseProxy);
    proxy.host = Settings::string(Settings::Key::ProxyIP);
    // A number past the last port must not wrap round to another one: port 0 fails to connect.
    const int stored = Settings::integer(Settings::Key::ProxyPort);
    // The range is checked on the int before narrowing: 70000 would otherwise become port 4464.
    proxy.port = stored >= 1 && stored <= 65535 ? static_cast<quint16>(stored) : 0;
    proxy.login = Settings::string(Settings::Key::ProxyLogin);
    if (!proxy.login.isEmpty())
        proxy.password = Settings::password(Settings::Key::ProxyPassword);
    return proxy;
}

QByteArray ProxySetting::authorization() const
{
    if (login.isEmpty())
        return QByteArray();
    // For login "a" and password "b" this gives "Basic YTpi".
    return "Basic " + (login + QLatin1Char(':') + password).toUtf8().toBase64();
}

void webRequest(HttpTransfer* http, const ProxySetting& proxy, const Site& site, const QString& path,
                QIODevice* to, const QString& referer)
{
    QList<HttpTransfer::Header> headers;
    headers.append(HttpTransfer::Header("Host", site.host.toLatin1()));
    QString target = path;
    HttpTransfer::Route route;
    // Set in both branches, so behind a proxy tunnel the certificate is still checked against the
    // site's name.
    if (site.secure)
        route.tlsName = site.host;
    if (proxy.on) {
        route.host = proxy.host;
        route.port = proxy.port;
        route.viaProxy = true;
        route.proxyAuthorization = proxy.authorization();
        // Inside the tunnel the origin server reads the request, as a browser sends it: the
        // path alone (front ends in front of origins refuse the absolute form or misroute it),
        // and never the proxy's credentials.
        if (site.secure) {
            // A secure site "example.org" gives the tunnel "example.org:443"; the request inside
            // the tunnel then carries no Proxy-Authorization header.
            route.tunnel = site.host.toLatin1() + ':' + QByteArray::number(site.port());
        } else {
            target = QStringLiteral("http://") + site.host + path;
            if (!route.proxyAuthorization.isEmpty())
                headers.append(HttpTransfer::Header("Proxy-Authorization", route.proxyAuthorization));
        }
    } else {
        route.host = site.host;
        route.port = site.port();
        if (!referer.isEmpty())
            headers.append(HttpTransfer::Header("Referer", referer.toLatin1()));
    }
    http->setRoute(route);
    headers.append(HttpTransfer::Header("Content-Length", "0"));
    http->get(target, headers, to);
}

QString encodeQueryValue(const QString& value)
{
    QByteArray bytes;
    const QList<uint> codes = value.toUcs4();
    for (const uint code : codes) {
        // "é" (0xE9) stays one byte and ends as "%E9"; "€" (8364) becomes "&#8364;" and then
        // "%26%238364%3B".
        if (code < 0x100)
            bytes += static_cast<char>(code);
        else
            bytes += "&#" + QByteArray::number(code) + ';';
    }
    return QString::fromLatin1(bytes.toPercentEncoding());
}

QString encodeLink(const QString& link)
{
    // Letters, digits and these characters pass through, '%' included, so an existing "%20" stays
    // intact; a space becomes "%20" and a newline "%0A".
    static const QByteArray kept("-._~!$&'()*+,;=:@/?%#[]");
    QByteArray bytes;
    for (const char c : link.toLatin1()) {
        const auto byte = static_cast<uchar>(c);
        const bool alphanumeric =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (alphanumeric || kept.contains(c))
            bytes += c;
        else
            bytes += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    }
    return QString::fromLatin1(bytes);
}
