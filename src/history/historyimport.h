#pragma once

#include "base/linereading.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class HistoryStore;

// What the history needs to know of the line archive, given by whoever knows its files.
struct ArchiveFormat
{
    std::function<bool(const QString& fileName)> isArchive;
    // Nullopt: the file does not parse.
    std::function<std::optional<LineReading>(const QString& path)> read;
};

struct ArchiveImport
{
    int added = 0;
    int skipped = 0; // files that did not parse
    bool committed = false; // false: the store took none of them
};

// Adds each archive of `folders` once, keyed by its file name (one per day): a day archived in
// both folders, or an import run again, adds nothing more. A bad file is skipped, never fatal.
ArchiveImport importArchives(HistoryStore& store, const QStringList& folders, const ArchiveFormat& format);

// The same, the first time only: later calls add nothing, so the archives the program keeps
// writing never double the readings it records itself. An import the store did not take is
// tried again next time.
ArchiveImport importArchivesOnce(HistoryStore& store, const QStringList& folders,
                                 const ArchiveFormat& format);
