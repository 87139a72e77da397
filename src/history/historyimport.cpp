/*
 * Imports line readings from archive files into the history store in one transaction, and marks
 * the store once an import commits so it is not repeated. Folders are read in the given order and
 * their files by name. The format decides which names are archives and parses each one.
 */
#include "history/historyimport.h"

#include "history/historystore.h"

#include <QDir>
#include <QtDebug>

ArchiveImport importArchives(HistoryStore& store, const QStringList& folders, const ArchiveFormat& format)
{
    ArchiveImport result;
    // Without a transaction nothing is read, and the result has zero counts and committed false.
    if (!store.transaction())
        return result;
    for (const QString& folder : folders) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& name : names) {
            if (!format.isArchive(name))
                continue;
            const std::optional<LineReading> reading = format.read(QDir(folder).filePath(name));
            if (!reading) {
                ++result.skipped;
                continue;
            }
            // A name already stored adds nothing and counts neither as added nor as skipped.
            if (store.addArchived(*reading, name))
                ++result.added;
        }
    }
    result.committed = store.commit();
    // A failed commit keeps no row, so added drops to 0 while skipped still counts the unreadable
    // files.
    if (!result.committed)
        result.added = 0;
    if (result.skipped > 0)
        qDebug() << "HistoryImport :" << result.skipped << "archive(s) illisible(s) ignorée(s)";
    return result;
}

ArchiveImport importArchivesOnce(HistoryStore& store, const QStringList& folders, const ArchiveFormat& format)
{
    // A store that cannot open, or is already marked, gives an empty result with committed false.
    if (!store.isUsable() || store.archivesImported())
        return {};
    const ArchiveImport result = importArchives(store, folders, format);
    if (result.committed)
        store.setArchivesImported();
    return result;
}
