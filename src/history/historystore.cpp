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
#include <QVariant>
#include <QtDebug>

namespace {

QString nextConnectionName()
{
    static int counter = 0;
    return QStringLiteral("tavlin-history-%1").arg(counter++);
}

const char* const kSchema[] = {
    ("CREATE TABLE IF NOT EXISTS readings (time INTEGER NOT NULL, offer TEXT, length INTEGER, "
     "attenuation REAL, sync TEXT, down INTEGER, up INTEGER, margin REAL, source TEXT UNIQUE)"),
    "CREATE TABLE IF NOT EXISTS rates (time INTEGER NOT NULL, kbits INTEGER NOT NULL, kos INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT)",
};

template <class T> QVariant orNull(const std::optional<T>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

std::optional<int> intOrNone(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

std::optional<double> doubleOrNone(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

bool exec(QSqlQuery& query, const QString& statement)
{
    if (query.exec(statement))
        return true;
    qDebug() << "HistoryStore :" << statement << query.lastError().text();
    return false;
}

// The history tells when the line was good or bad: nobody else on the machine reads it.
void makeOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

HistoryStore::HistoryStore(const QString& path, QObject* parent)
    : QObject(parent), m_path(path), m_connection(nextConnectionName())
{
}

HistoryStore::~HistoryStore()
{
    closeFile();
}

QString HistoryStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tavlin/history.sqlite");
}

HistoryStore& HistoryStore::shared()
{
    static QPointer<HistoryStore> store;
    if (!store)
        store = new HistoryStore(defaultPath(), QCoreApplication::instance());
    return *store;
}

bool HistoryStore::isUsable()
{
    return open();
}

bool HistoryStore::open()
{
    if (m_tried)
        return m_usable;
    m_tried = true;
    m_usable = openFile();
    if (m_usable)
        return true;
    closeFile();
    const QFileInfo info(m_path);
    const QString aside = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                          QLatin1Char('-') +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
                          QStringLiteral(".sqlite");
    if (!QFile::rename(m_path, aside)) {
        qWarning() << "HistoryStore : impossible de mettre de côté" << m_path;
        return false;
    }
    // What SQLite kept beside the damaged file belongs to it, not to the new store.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::rename(m_path + QLatin1String(suffix), aside + QLatin1String(suffix));
    m_usable = openFile();
    emit setAside(aside);
    return m_usable;
}

bool HistoryStore::openFile()
{
    makeOwnerOnly(m_path);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(m_path);
    if (!m_db.open()) {
        qDebug() << "HistoryStore :" << m_path << m_db.lastError().text();
        return false;
    }
    QSqlQuery query(m_db);
    if (!exec(query, QStringLiteral("PRAGMA quick_check")) || !query.next() ||
        query.value(0).toString() != QLatin1String("ok"))
        return false;
    query.finish();
    // A reading is a few dozen bytes: without a sync per commit, recording one costs well
    // under a millisecond, and the write-ahead log still survives a crash of the program.
    if (!exec(query, QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !exec(query, QStringLiteral("PRAGMA synchronous=NORMAL")))
        return false;
    for (const char* statement : kSchema) {
        if (!exec(query, QString::fromLatin1(statement)))
            return false;
    }
    return true;
}

void HistoryStore::closeFile()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool HistoryStore::insertReading(const LineReading& reading, const QString& source)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO readings "
                                 "(time, offer, length, attenuation, sync, down, up, margin, source) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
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
        qDebug() << "HistoryStore :" << query.lastError().text();
        return false;
    }
    return query.numRowsAffected() > 0;
}

void HistoryStore::record(const LineReading& reading)
{
    if (open())
        insertReading(reading, QString());
}

bool HistoryStore::addArchived(const LineReading& reading, const QString& source)
{
    return open() && insertReading(reading, source);
}

void HistoryStore::recordRate(const RateReading& rate)
{
    if (!open())
        return;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("INSERT INTO rates (time, kbits, kos) VALUES (?, ?, ?)"));
    query.addBindValue(rate.time.toSecsSinceEpoch());
    query.addBindValue(rate.kiloBits);
    query.addBindValue(rate.kiloBytes);
    if (!query.exec())
        qDebug() << "HistoryStore :" << query.lastError().text();
}

QVector<LineReading> HistoryStore::readings()
{
    QVector<LineReading> result;
    if (!open())
        return result;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!exec(query, QStringLiteral("SELECT time, offer, length, attenuation, sync, down, up, margin "
                                    "FROM readings ORDER BY time DESC, rowid DESC")))
        return result;
    while (query.next()) {
        LineReading r;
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
    if (!open())
        return result;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!exec(query, QStringLiteral("SELECT time, kbits, kos FROM rates ORDER BY time DESC, rowid DESC")))
        return result;
    while (query.next())
        result.append({QDateTime::fromSecsSinceEpoch(query.value(0).toLongLong()),
                       query.value(1).toLongLong(), query.value(2).toLongLong()});
    return result;
}

bool HistoryStore::transaction()
{
    return open() && m_db.transaction();
}

bool HistoryStore::commit()
{
    return open() && m_db.commit();
}

bool HistoryStore::archivesImported()
{
    if (!open())
        return false;
    QSqlQuery query(m_db);
    return exec(query, QStringLiteral("SELECT 1 FROM meta WHERE key = 'archives-imported'")) && query.next();
}

void HistoryStore::setArchivesImported()
{
    if (!open())
        return;
    QSqlQuery query(m_db);
    exec(query, QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('archives-imported', '1')"));
}

#include "moc_historystore.cpp"
