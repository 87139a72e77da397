/*
 * Locates the program's folder, data folder and module files. A test override of the program
 * folder is stored in a function-local static, and every other path is derived from the current
 * program folder on each call.
 */
#include "base/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

namespace Installation {

QString programFolder()
{
    const QString& folder = programFolderOverride();
    // An empty override means the real executable's folder.
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

QString programFile()
{
    // Keeps the real executable's file name even when the folder is overridden.
    return QDir(programFolder()).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

void setProgramFolder(const QString& folder)
{
    programFolderOverride() = folder;
}

QString dataFolder()
{
    // TAVLIN_DATA_FROM_BIN: the install's data folder relative to its program folder.
    const QString folder = QDir::cleanPath(programFolder() + QStringLiteral("/" TAVLIN_DATA_FROM_BIN));
    // Existence is checked on every call, and a missing folder yields an empty string that
    // runsInstalled reads as "not installed".
    return QFileInfo(folder).isDir() ? folder : QString();
}

bool runsInstalled()
{
    return !dataFolder().isEmpty();
}

QString moduleFile(const QString& fileName)
{
    // TAVLIN_MODULES_FROM_BIN: the install's module folder relative to its program folder.
    const QString folder =
        runsInstalled() ? programFolder() + QStringLiteral("/" TAVLIN_MODULES_FROM_BIN) : programFolder();
    return QDir::cleanPath(folder + QLatin1Char('/') + fileName);
}

} // namespace Installation
