/*
 * Creates private scratch locations. tempFileName makes and keeps an owner-only file in the
 * temporary folder and returns its name. runtimeFolder makes a per-user folder and returns it only
 * when it is a real directory owned by the current user, with no group or other permissions.
 */
#include "base/tempfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <unistd.h>

QString tempFileName()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QTemporaryFile file(dir + QStringLiteral("/TavlinXXXXXX"));
    // Without this the file would be deleted when `file` goes out of scope, leaving the caller a
    // name with nothing behind it.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    // QTemporaryFile already creates it owner-only; say so rather than rely on it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.fileName();
}

QString runtimeFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Outside XDG_RUNTIME_DIR the name carries the user id: for uid 1000 it is tavlin-1000.
    const QString name =
        base.isEmpty() ? QStringLiteral("tavlin-%1").arg(::getuid()) : QStringLiteral("tavlin");
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString path = base + QLatin1Char('/') + name;
    QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Whatever was there before us must be ours and closed to everyone else.
    const QFileInfo info(path);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid() || (info.permissions() & others))
        return QString();
    return path;
}
