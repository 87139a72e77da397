#include "parental/browserlock.h"

#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The link's own text; QFileInfo would resolve it against the folder.
QString linkText(const QString& link)
{
    char buffer[1024];
    const QByteArray path = QFile::encodeName(link);
    const ssize_t size = ::readlink(path.constData(), buffer, sizeof buffer);
    if (size <= 0 || size == ssize_t(sizeof buffer))
        return {};
    return QFile::decodeName(QByteArray(buffer, int(size)));
}

qint64 parsePid(QString text)
{
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    bool ok = false;
    const qint64 pid = text.toLongLong(&ok);
    return ok && pid > 0 ? pid : -1;
}

bool isHeldByText(const QString& text, BrowserLock::Kind kind)
{
    const QChar separator = kind == BrowserLock::Kind::Firefox ? QLatin1Char(':') : QLatin1Char('-');
    const qsizetype at = text.lastIndexOf(separator);
    if (at <= 0)
        return true;
    if (kind == BrowserLock::Kind::Chromium && text.left(at) != QSysInfo::machineHostName())
        return true;
    const qint64 pid = parsePid(text.mid(at + 1));
    return pid < 0 || BrowserLock::isProcessAlive(pid);
}

} // namespace

bool BrowserLock::isHeld(const QString& lockLink, Kind kind)
{
    const QFileInfo info(lockLink);
    if (!info.isSymLink())
        return info.exists();
    return isHeldByText(linkText(lockLink), kind);
}

bool BrowserLock::isProcessAlive(qint64 pid)
{
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
