/*
 * Keeps the line readings and measured rates in an SQLite file through Qt's SQL module, on a
 * connection name of its own. open() first tries read-write and sets a damaged file aside once
 * before retrying. It then falls back to read-only and finally to an immutable read-only open.
 * Failures and a schema newer than this code are each reported once by signal. Readings and rates
 * are queued in memory and written by flush, so a busy or unwritable file loses nothing during the
 * run. The readers merge that queue into the stored lists, newest first. Archive imports go
 * through transaction and commit, keyed on a unique source.
 */
#include "history/historystore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

#include <QtDebug>
#include <algorithm>

namespace {

QString nextConnectionName()
{
    // Each store gets its own connection name because QSqlDatabase registers connections globally
    // by name. The counter only grows, so no name is reused within a run.
    static int counter = 0;
    return QStringLiteral("tavlin-history-%1").arg(counter++);
}

// source is UNIQUE. Archived readings carry their file name there while live readings store NULL,
// and SQLite lets any number of NULLs share a unique column.
const char* const kSchema[] = {
    ("CREATE TABLE IF NOT EXISTS readings (time INTEGER NOT NULL, offer TEXT, length INTEGER, "
     "attenuation REAL, sync TEXT, down INTEGER, up INTEGER, margin REAL, source TEXT UNIQUE)"),
    "CREATE TABLE IF NOT EXISTS rates (time INTEGER NOT NULL, kbits INTEGER NOT NULL, kos INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT)",
};

template <class T> QVariant orNull(const std::optional<T>& value)
{
    // A missing optional becomes a null QVariant, bound as SQL NULL.
    return value ? QVariant(*value) : QVariant();
}

QVariant textOrNull(const QString& text)
{
    // Empty text is stored as NULL, and toString reads it back as empty again, so empty and
    // missing round-trip the same.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

std::optional<int> intOrNone(const QVariant& value)
{
    // The reverse of orNull: SQL NULL comes back as nullopt, keeping an unknown value apart from
    // 0.
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

std::optional<double> doubleOrNone(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

bool exec(QSqlQuery& query, const QString& statement)
{
    // On failure, the statement and the driver's error are logged, and the caller decides what the
    // failure means.
    if (query.exec(statement))
        return true;
    qDebug() << "HistoryStore :" << statement << query.lastError().text();
    return false;
}

// SQLite's primary result code, whichever form the driver gives it in.
int sqliteCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended codes keep the primary code in the low byte; for example, 264 & 0xff is 8,
    // read-only. Text that is not a number gives 0, which matches no case below.
    return ok ? code & 0xff : 0;
}

namespace Sqlite {
// Primary result codes as SQLite defines them, limited to those this file reacts to.
enum Code {
    Perm = 3,
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADatabase = 26,
};
} // namespace Sqlite

QString reasonFor(const QString& path, const QSqlError& error)
{
    const QString detail = QStringLiteral(" (") + error.databaseText() + QLatin1Char(')');
    // A folder is checked first, since SQLite would only say the file can't be opened. Every other
    // reason ends with the driver's own text in parentheses.
    if (QFileInfo(path).isDir())
        return QStringLiteral("c'est un dossier, pas un fichier");
    switch (sqliteCode(error)) {
    case Sqlite::ReadOnly:
        return QStringLiteral("le fichier ou son dossier est en lecture seule") + detail;
    case Sqlite::Full:
        return QStringLiteral("le disque est plein") + detail;
    case Sqlite::Perm:
        return QStringLiteral("l'accès est refusé") + detail;
    case Sqlite::CantOpen:
        return QStringLiteral("le fichier ne peut être ni ouvert ni créé (dossier en lecture seule ?)") +
               detail;
    default:
        return QStringLiteral("erreur de SQLite") + detail;
    }
}

// Group and other bits only, so the owner's rights are never touched.
const QFileDevice::Permissions othersRights = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// The history tells when the line was good or bad: nobody else on the machine reads it. Only
// others' rights are taken away, and nothing is changed or made through a link.
void makeFolderOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    // Creates any missing parent folders. A folder that is a symbolic link keeps its rights.
    QDir().mkpath(info.absolutePath());
    const QFileInfo folder(info.absolutePath());
    if (folder.isDir() && !folder.isSymLink() && (folder.permissions() & othersRights))
        QFile::setPermissions(folder.absoluteFilePath(), folder.permissions() & ~othersRights);
    QFile file(path);
    // NewOnly fails when the file exists. A new file is therefore created empty with owner read
    // and write only, and one already there is never truncated. SQLite then opens it with those
    // rights.
    if (!info.exists() && !info.isSymLink() &&
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        file.close();
}

// Only for a file this program is going to write.
void makeFileOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    // Rights are only narrowed; for example, a file at 0644 becomes 0600.
    if (info.isFile() && !info.isSymLink() && (info.permissions() & othersRights))
        QFile::setPermissions(path, info.permissions() & ~othersRights);
}

void newestFirst(QVector<LineReading>& readings)
{
    // stable_sort keeps the given order among equal times, so the caller decides which of two
    // readings from the same second comes first.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const LineReading& a, const LineReading& b) { return a.time > b.time; });
}

void newestFirst(QVector<RateReading>& rates)
{
    std::stable_sort(rates.begin(), rates.end(),
                     [](const RateReading& a, const RateReading& b) { return a.time > b.time; });
}

} // namespace

// Nothing is opened here: every reader and writer opens the file on first use through open or
// writable.
HistoryStore::HistoryStore(const QString& path, QObject* parent)
    : QObject(parent), m_path(path), m_connection(nextConnectionName())
{
}

HistoryStore::~HistoryStore()
{
    // Also unregisters the named connection so it does not outlive the store.
    closeFile();
}

QString HistoryStore::defaultPath()
{
    // The generic data location has no application folder of its own, so the subfolder is named
    // here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tavlin/history.sqlite");
}

HistoryStore& HistoryStore::shared()
{
    // QPointer turns null if the store is deleted, for example with the application object that
    // parents it. The next call then makes a new store.
    static QPointer<HistoryStore> store;
    if (!store)
        store = new HistoryStore(defaultPath(), QCoreApplication::instance());
    return *store;
}

bool HistoryStore::isUsable()
{
    // Usable means readable, so a store opened read-only counts.
    return open();
}

bool HistoryStore::open()
{
    // The store stays open until a failed write outside a transaction, a failed commit or
    // writable's reopen closes it.
    if (m_open)
        return true;
    Opened result = openFile(Mode::ReadWrite);
    // Set aside at most once a run: a new file that is damaged too is not the old file's fault.
    if (result == Opened::Damaged && !m_asideTried) {
        m_asideTried = true;
        closeFile();
        setFileAside();
        result = openFile(Mode::ReadWrite);
    }
    // What cannot be written may still be read: as it stands, without its journal when
    // that cannot be made beside it (a read-only folder).
    if (result == Opened::Failed) {
        closeFile();
        result = openFile(Mode::ReadOnly);
    }
    if (result == Opened::Failed) {
        closeFile();
        result = openFile(Mode::AsItStands);
    }
    // A busy file, or one still damaged after the single attempt to set it aside, ends closed with
    // false. A busy file is tried again on the next call.
    if (result != Opened::Yes)
        closeFile();
    return m_open;
}

HistoryStore::Opened HistoryStore::openFile(Mode mode)
{
    const bool readOnly = mode != Mode::ReadWrite;
    // Read-only modes skip the rights work, which needs writing to the folder and the file.
    if (!readOnly)
        makeFolderOwnerOnly(m_path);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    // Another program holding the file gets two seconds before the reading waits in memory.
    if (mode == Mode::AsItStands) {
        QUrl url = QUrl::fromLocalFile(m_path);
        // immutable=1 tells SQLite the file cannot change, so it takes no locks and creates no
        // journal or shared-memory files beside it.
        url.setQuery(QStringLiteral("immutable=1"));
        m_db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        // QSQLITE_OPEN_URI makes the driver read the name as a URI; without it, the query would be
        // taken as part of the file name.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        m_db.setDatabaseName(m_path);
        m_db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000")
                                        : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    }
    // failure() classes the error as damaged, busy or failed, which decides open's next try.
    if (!m_db.open())
        return failure(m_db.lastError());
    QSqlQuery query(m_db);
    // user_version is the schema number that prepare writes; a new empty file reads 0.
    if (!exec(query, QStringLiteral("PRAGMA user_version")) || !query.next())
        return failure(query.lastError());
    const int version = query.value(0).toInt();
    query.finish();
    // A file from a newer program is only ever read. The signal fires once per store, however
    // often the file is reopened.
    if (version > schemaVersion) {
        if (!m_newerSaid) {
            m_newerSaid = true;
            emit newerSchema(m_path);
        }
        if (!readOnly) {
            closeFile();
            // This recurses at most once, since a read-only open never takes this branch.
            return openFile(Mode::ReadOnly);
        }
    }
    // quick_check's first row is ok only when it finds no damage; anything else makes open set the
    // file aside.
    if (!exec(query, QStringLiteral("PRAGMA quick_check")) || !query.next())
        return failure(query.lastError());
    if (query.value(0).toString() != QLatin1String("ok"))
        return Opened::Damaged;
    query.finish();
    // Read-only opens skip prepare and create no tables. On a file without them, the SELECTs fail
    // and readers get empty lists.
    const Opened prepared = readOnly ? Opened::Yes : prepare();
    m_open = prepared == Opened::Yes;
    m_readOnly = readOnly;
    return prepared;
}

HistoryStore::Opened HistoryStore::prepare()
{
    // Reached only on a read-write open, so the file exists by now and can be narrowed to its
    // owner.
    makeFileOwnerOnly(m_path);
    QSqlQuery query(m_db);
    // A reading is a few dozen bytes: without a sync per commit, recording one costs well
    // under a millisecond, and the write-ahead log still survives a crash of the program.
    if (!exec(query, QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !exec(query, QStringLiteral("PRAGMA synchronous=NORMAL")))
        return failure(query.lastError());
    // IF NOT EXISTS lets each open rerun these statements with no effect on tables already there.
    for (const char* statement : kSchema) {
        if (!exec(query, QString::fromLatin1(statement)))
            return failure(query.lastError());
    }
    if (!exec(query, QStringLiteral("PRAGMA user_version")) || !query.next())
        return failure(query.lastError());
    // The version is only raised, never lowered. A newer file never gets here, since it opens
    // read-only.
    if (query.value(0).toInt() < schemaVersion &&
        !exec(query, QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion)))
        return failure(query.lastError());
    return Opened::Yes;
}

HistoryStore::Opened HistoryStore::failure(const QSqlError& error)
{
    // Damage leads open to set the file aside. Busy and locked are left to a later retry with no
    // message. Anything else is reported once through unwritable.
    switch (sqliteCode(error)) {
    case Sqlite::Corrupt:
    case Sqlite::NotADatabase:
        return Opened::Damaged;
    case Sqlite::Busy:
    case Sqlite::Locked:
        return Opened::Busy;
    default:
        cannotWrite(error);
        return Opened::Failed;
    }
}

void HistoryStore::cannotWrite(const QSqlError& error)
{
    qDebug() << "HistoryStore :" << m_path << error.text();
    // Every failure is logged, but only the first per store is signalled.
    if (m_unwritableSaid)
        return;
    m_unwritableSaid = true;
    emit unwritable(m_path, reasonFor(m_path, error));
}

void HistoryStore::setFileAside()
{
    const QFileInfo info(m_path);
    // The damaged file is renamed in its own folder, so history.sqlite becomes history-<date and
    // time to the second>.sqlite. completeBaseName drops only the last suffix.
    const QString aside = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                          QLatin1Char('-') +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
                          QStringLiteral(".sqlite");
    // If the rename fails, the reopen that follows meets the same damaged file.
    if (!QFile::rename(m_path, aside)) {
        qWarning() << "HistoryStore : impossible de mettre de côté" << m_path;
        return;
    }
    // What SQLite kept beside the damaged file belongs to it, not to the new store.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::rename(m_path + QLatin1String(suffix), aside + QLatin1String(suffix));
    emit setAside(aside);
}

void HistoryStore::closeFile()
{
    // Flags are cleared first so the store reads as closed even when no connection was registered.
    m_open = false;
    m_readOnly = false;
    m_inTransaction = false;
    if (!QSqlDatabase::contains(m_connection))
        return;
    // m_db is cleared before removeDatabase so that no handle held by this store still uses the
    // connection when it is removed.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

// A file that was busy or could only be read is tried afresh; a newer program's never.
bool HistoryStore::writable()
{
    if (m_open && !m_readOnly)
        return true;
    if (m_newerSaid)
        return false;
    // Reopening from scratch lets a read-write open succeed once a lock is gone or rights are
    // back.
    closeFile();
    return open() && !m_readOnly;
}

// Returns 1 when added, 0 when the source was already there, -1 on failure.
int HistoryStore::insertReading(const LineReading& reading, const QString& source)
{
    QSqlQuery query(m_db);
    // OR IGNORE turns a repeated source into no new row, which numRowsAffected reports as 0.
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO readings "
                                 "(time, offer, length, attenuation, sync, down, up, margin, source) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Times are stored in whole seconds, so readings from the same second are ordered by rowid
    // when read back.
    query.addBindValue(reading.time.toSecsSinceEpoch());
    query.addBindValue(textOrNull(reading.offer));
    query.addBindValue(orNull(reading.lengthMeters));
    query.addBindValue(orNull(reading.attenuationDb));
    query.addBindValue(textOrNull(reading.syncState));
    query.addBindValue(orNull(reading.downKbits));
    query.addBindValue(orNull(reading.upKbits));
    query.addBindValue(orNull(reading.noiseMarginDb));
    query.addBindValue(textOrNull(source));
    if (!query.exec()) {
        writeFailed(query.lastError());
        return -1;
    }
    return query.numRowsAffected() > 0 ? 1 : 0;
}

bool HistoryStore::insertRate(const RateReading& rate)
{
    QSqlQuery query(m_db);
    // Rates have no unique key, so the same rate recorded twice makes two rows.
    query.prepare(QStringLiteral("INSERT INTO rates (time, kbits, kos) VALUES (?, ?, ?)"));
    query.addBindValue(rate.time.toSecsSinceEpoch());
    query.addBindValue(rate.kiloBits);
    query.addBindValue(rate.kiloBytes);
    if (query.exec())
        return true;
    writeFailed(query.lastError());
    return false;
}

// The file is opened afresh for the next reading: a lock may be gone, the disk have room.
void HistoryStore::writeFailed(const QSqlError& error)
{
    const int code = sqliteCode(error);
    // Busy and locked are expected to pass, so they are only logged, not signalled.
    if (code != Sqlite::Busy && code != Sqlite::Locked)
        cannotWrite(error);
    else
        qDebug() << "HistoryStore :" << m_path << error.text();
    // A transaction that lost one write keeps none: its commit fails.
    if (m_inTransaction)
        m_transactionFailed = true;
    else
        closeFile();
}

void HistoryStore::flush()
{
    // writable may reopen the file; if it cannot, the queue waits for the next record call.
    if ((m_pendingReadings.isEmpty() && m_pendingRates.isEmpty()) || !writable())
        return;
    // An item leaves the queue only after its insert succeeds, so a failure keeps it and all later
    // items in order. Readings go first, so a failing reading also holds back the rates.
    while (!m_pendingReadings.isEmpty()) {
        // An empty source is stored as NULL, so live readings are never ignored as duplicates.
        if (insertReading(m_pendingReadings.first(), QString()) < 0)
            return;
        m_pendingReadings.removeFirst();
    }
    while (!m_pendingRates.isEmpty()) {
        if (!insertRate(m_pendingRates.first()))
            return;
        m_pendingRates.removeFirst();
    }
}

void HistoryStore::record(const LineReading& reading)
{
    // Queued before writing, so the reading is kept for this run even when the file cannot take it
    // now.
    m_pendingReadings.append(reading);
    flush();
}

bool HistoryStore::addArchived(const LineReading& reading, const QString& source)
{
    // Archived readings are not queued: one the file cannot take now is simply not added.
    return writable() && insertReading(reading, source) > 0;
}

void HistoryStore::recordRate(const RateReading& rate)
{
    m_pendingRates.append(rate);
    flush();
}

QVector<LineReading> HistoryStore::readings()
{
    QVector<LineReading> result = storedReadings(false);
    // Those still waiting for the file are the newest of their time.
    if (!m_pendingReadings.isEmpty()) {
        // The queue is oldest first, so it is reversed before the stable sort. At equal times,
        // pending readings stay ahead of stored ones; for example, pending A then B gives B, A,
        // then the stored readings.
        result = QVector<LineReading>(m_pendingReadings.rbegin(), m_pendingReadings.rend()) + result;
        newestFirst(result);
    }
    return result;
}

std::optional<LineReading> HistoryStore::latestReading()
{
    // Only the newest stored row is read. At equal times it stays ahead of the pending readings,
    // which keep their append order.
    QVector<LineReading> result = storedReadings(true);
    result += m_pendingReadings;
    newestFirst(result);
    if (result.isEmpty())
        return std::nullopt;
    return result.first();
}

QVector<LineReading> HistoryStore::storedReadings(bool newestOnly)
{
    QVector<LineReading> result;
    // A store that cannot open gives an empty list, not an error.
    if (!open())
        return result;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // rowid orders readings stored in the same second, last inserted first.
    if (!exec(query, QStringLiteral("SELECT time, offer, length, attenuation, sync, down, up, margin "
                                    "FROM readings ORDER BY time DESC, rowid DESC") +
                         (newestOnly ? QStringLiteral(" LIMIT 1") : QString())))
        return result;
    while (query.next()) {
        LineReading r;
        // Columns are read by position, so they must follow the order of the SELECT.
        r.time = QDateTime::fromSecsSinceEpoch(query.value(0).toLongLong());
        r.offer = query.value(1).toString();
        r.lengthMeters = intOrNone(query.value(2));
        r.attenuationDb = doubleOrNone(query.value(3));
        r.syncState = query.value(4).toString();
        r.downKbits = intOrNone(query.value(5));
        r.upKbits = intOrNone(query.value(6));
        r.noiseMarginDb = doubleOrNone(query.value(7));
        result.append(r);
    }
    return result;
}

QVector<RateReading> HistoryStore::rates()
{
    QVector<RateReading> result;
    // Pending rates are still returned when the file cannot be opened.
    if (open()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (exec(query, QStringLiteral("SELECT time, kbits, kos FROM rates ORDER BY time DESC, rowid DESC")))
            while (query.next())
                result.append({QDateTime::fromSecsSinceEpoch(query.value(0).toLongLong()),
                               query.value(1).toLongLong(), query.value(2).toLongLong()});
    }
    if (!m_pendingRates.isEmpty()) {
        // Same merge as readings: pending rates are reversed to newest first and kept ahead of
        // stored ones at equal times.
        result = QVector<RateReading>(m_pendingRates.rbegin(), m_pendingRates.rend()) + result;
        newestFirst(result);
    }
    return result;
}

bool HistoryStore::transaction()
{
    // From here until commit, a failed write marks the transaction instead of closing the file.
    if (!writable() || !m_db.transaction())
        return false;
    m_inTransaction = true;
    m_transactionFailed = false;
    return true;
}

bool HistoryStore::commit()
{
    // With no transaction there is nothing to commit, and the answer is false.
    if (!m_inTransaction)
        return false;
    m_inTransaction = false;
    // One lost write rolls the whole transaction back, and the file is closed to be opened afresh.
    if (m_transactionFailed) {
        m_db.rollback();
        closeFile();
        return false;
    }
    if (m_db.commit())
        return true;
    // Taken before the rollback, which could replace it.
    const QSqlError error = m_db.lastError();
    m_db.rollback();
    // m_inTransaction is already false, so writeFailed closes the file.
    writeFailed(error);
    return false;
}

bool HistoryStore::archivesImported()
{
    if (!open())
        return false;
    QSqlQuery query(m_db);
    // A row under the key is enough; its value is never read. If the query fails, the answer is
    // false.
    return exec(query, QStringLiteral("SELECT 1 FROM meta WHERE key = 'archives-imported'")) && query.next();
}

bool HistoryStore::setArchivesImported()
{
    if (!writable())
        return false;
    QSqlQuery query(m_db);
    // OR REPLACE lets a second call succeed without a key conflict.
    if (query.exec(
            QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('archives-imported', '1')")))
        return true;
    // The import is then left unmarked and runs again next time, and the unique source keeps its
    // rows from doubling.
    writeFailed(query.lastError());
    return false;
}

#include "moc_historystore.cpp"
