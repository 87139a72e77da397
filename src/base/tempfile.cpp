#include "base/tempfile.h"

#include <QStandardPaths>
#include <QTemporaryFile>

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
