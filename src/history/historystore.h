#pragma once

#include "base/linereading.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVector>

#include <optional>

// Every reading of the line and every rate test, kept in one SQLite file of the user's data
// folder. Opened at first use. Only a file SQLite finds damaged is renamed aside with the date
// and a new store started, which setAside() reports once. A file another program holds locked
// is waited for a while and tried again at the next reading; one that cannot be written
// (read-only, disk full) is left as it is and reported once by unwritable(); one written by a
// newer program is only read, reported by newerSchema(). Meanwhile readings stay in memory,
// are shown with the stored ones and written as soon as the file takes them.
class HistoryStore : public QObject
{
    Q_OBJECT
public:
    explicit HistoryStore(const QString& path = defaultPath(), QObject* parent = nullptr);
    ~HistoryStore() override;

    // ~/.local/share/Tavlin/history.sqlite
    static QString defaultPath();
    // The program's one store, on the default path.
    static HistoryStore& shared();

    QString path() const { return m_path; }
    bool isUsable();

    // Newest first.
    QVector<LineReading> readings();
    QVector<RateReading> rates();
    // The newest reading alone, without reading the others.
    std::optional<LineReading> latestReading();

    // An archived reading, added once per source (its file name); false when already there.
    bool addArchived(const LineReading& reading, const QString& source);
    // Readings of one import go in together.
    bool transaction();
    // False when the file did not take them: nothing of the transaction stays.
    bool commit();

    // Whether the archive files were already taken in; set once they were.
    bool archivesImported();
    bool setArchivesImported();

    // The version of the file's layout this program writes (PRAGMA user_version).
    static constexpr int schemaVersion = 1;

public:
    void record(const LineReading& reading);
    void recordRate(const RateReading& rate);

signals:
    // The damaged file now has the name `asideName`.
    void setAside(const QString& asideName);
    // The file cannot take readings, for `reason` (French, for the user).
    void unwritable(const QString& path, const QString& reason);
    // The file was written by a newer version of the program: read, never written.
    void newerSchema(const QString& path);

private:
    enum class Opened { Yes, Damaged, Busy, Failed };
    enum class Mode { ReadWrite, ReadOnly, AsItStands };

    bool open();
    Opened openFile(Mode mode);
    Opened prepare();
    Opened failure(const QSqlError& error);
    void setFileAside();
    void closeFile();
    void cannotWrite(const QSqlError& error);
    bool writable();
    void flush();
    void writeFailed(const QSqlError& error);
    int insertReading(const LineReading& reading, const QString& source);
    bool insertRate(const RateReading& rate);
    // Newest first: all of them, or the newest alone.
    QVector<LineReading> storedReadings(bool newestOnly);

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    bool m_open = false;
    bool m_readOnly = false;
    bool m_asideTried = false;
    bool m_unwritableSaid = false;
    bool m_newerSaid = false;
    bool m_inTransaction = false;
    bool m_transactionFailed = false;
    QVector<LineReading> m_pendingReadings;
    QVector<RateReading> m_pendingRates;
};
