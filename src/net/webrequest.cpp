#include "net/webrequest.h"

#include "app/settings.h"
#include "net/httptransfer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <QWidget>

void webRequest(const QString& host, const QString& path, HttpTransfer* http, QIODevice* to,
                const QString& referer)
{
    const bool useProxy = Settings::boolean(Settings::Key::UseProxy);
    QList<HttpTransfer::Header> headers;
    headers.append(HttpTransfer::Header("Host", host.toLatin1()));
    QString target = path;
    if (useProxy) {
        const int port = Settings::integer(Settings::Key::ProxyPort);
        http->setHost(Settings::string(Settings::Key::ProxyIP), static_cast<quint16>(port));
        target = QStringLiteral("http://") + host + path;
    } else {
        http->setHost(host, 80);
        if (!referer.isEmpty())
            headers.append(HttpTransfer::Header("Referer", referer.toLatin1()));
    }
    headers.append(HttpTransfer::Header("Content-Length", "0"));
    http->get(target, headers, to);
}

QString encodeQueryValue(const QString& value)
{
    QByteArray bytes;
    const QList<uint> codes = value.toUcs4();
    for (const uint code : codes) {
        if (code < 0x100)
            bytes += static_cast<char>(code);
        else
            bytes += "&#" + QByteArray::number(code) + ';';
    }
    return QString::fromLatin1(bytes.toPercentEncoding());
}

namespace {

// Decided on the text, not on a parsed URL: a malformed web address must fail, not turn
// into a local file name.
QUrl urlOf(const QString& target)
{
    static const QStringList schemes = {"http:", "https:", "ftp:", "mailto:", "file:"};
    for (const QString& scheme : schemes) {
        if (target.startsWith(scheme, Qt::CaseInsensitive))
            return QUrl(target, QUrl::TolerantMode);
    }
    return QUrl::fromLocalFile(QDir().absoluteFilePath(target));
}

} // namespace

bool openInBrowser(QWidget* parent, const QString& target)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QUrl url = urlOf(target);
    // Checked here because the desktop hands even a malformed URL to a registered handler.
    const bool opened = parent && url.isValid() && QDesktopServices::openUrl(url);
    QApplication::restoreOverrideCursor();
    return opened;
}

QString tempFileName()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QTemporaryFile file(dir + QStringLiteral("/TavlinXXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    // QTemporaryFile already creates it owner-only; say so rather than rely on it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.fileName();
}
