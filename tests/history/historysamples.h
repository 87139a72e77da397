/*
 * Helpers shared by the history tests. They build a reading with fixed line details, copy archive
 * fixtures beside the template, read and write whole files, and produce the bytes of a history
 * file a closed store left behind. The QVERIFY inside the void helpers returns only from the
 * helper, not from the calling test.
 */
#pragma once

// Readings, stored histories and archive folders shared by the history tests.

#include "common/fixtures.h"
#include "history/historyimport.h"
#include "history/historystore.h"
#include "line/linereading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace HistorySamples {

// Every sample counts days from this fixed instant, so the times the tests compare are repeatable.
inline const QDateTime noon(QDate(2026, 12, 5), QTime(12, 0));

// The four optionals let a test leave any measurement empty; every other field is always the same.
inline LineReading reading(const QDateTime& time, std::optional<int> down, std::optional<int> up,
                           std::optional<double> margin, std::optional<double> attenuation)
{
    LineReading r;
    r.time = time;
    r.offer = QStringLiteral("Freebox dégroupée");
    r.lengthMeters = 1850;
    r.attenuationDb = attenuation;
    r.syncState = QStringLiteral("synchronisé");
    r.downKbits = down;
    r.upKbits = up;
    r.noiseMarginDb = margin;
    return r;
}

inline QString templatePath()
{
    return fixturePath(QStringLiteral("../../assets/archive/template.html"));
}

// An archive folder as the program keeps it: the template beside the dated files.
inline void makeArchiveFolder(const QString& folder, const QStringList& names)
{
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(templatePath(), folder + QStringLiteral("/template.html")));
    for (const QString& name : names)
        QVERIFY(
            QFile::copy(fixturePath(QStringLiteral("history/") + name), folder + QLatin1Char('/') + name));
}

inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file compares equal to an empty
    // one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A history as an earlier run left it: one reading, closed.
inline QByteArray storedHistory(int readings = 1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    {
        HistoryStore store(path);
        for (int i = 0; i < readings; ++i)
            store.record(reading(noon.addDays(-i - 1), 8128, 1024, 6.5, 24.5));
    }
    return bytesOf(path);
}

// Treats a file as an archive only when archiveDate finds a date in its name, and reads it with
// readArchiveFile.
inline const ArchiveFormat archiveFormat{[](const QString& name) { return archiveDate(name).has_value(); },
                                         &readArchiveFile};

} // namespace HistorySamples
