/*
 * Creates SQLite history files in Firefox's or Chromium's table layout and appends visits to them
 * through Qt's SQLite driver. Each public call opens its own short-lived connection under a unique
 * name and removes it before returning, so no state is kept between calls. An empty database comes
 * from one of two fixed statement lists. A visit is three statements in one transaction: add the
 * address's row if it is missing, add a visit row that finds that row by URL, then raise the row's
 * counts and last-visit time. The profile helpers make the folder first and then create the
 * database, and addVisit expects a database built this way.
 */
#include "sampleprofiles.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QtDebug>

namespace {

// Added to a visit's Unix microseconds in addChromiumVisit to give the time stored in Chromium's
// urls and visits tables.
constexpr qint64 ChromiumEpochOffset = 11644473600000000LL;

const char* const FirefoxTables[] = {
    "PRAGMA journal_mode = WAL",
    "PRAGMA user_version = 78",
    "CREATE TABLE moz_origins (id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL,"
    " frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER,"
    " recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host))",
    "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,"
    " rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL,"
    " typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER ,"
    " guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL ,"
    " description TEXT, preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id),"
    " recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER,"
    " recalc_alt_frecency INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER,"
    " visit_date INTEGER, visit_type INTEGER, session INTEGER, source INTEGER DEFAULT 0 NOT NULL,"
    " triggeringPlaceId INTEGER)",
    "CREATE INDEX moz_places_url_hashindex ON moz_places (url_hash)",
    "CREATE INDEX moz_places_lastvisitdateindex ON moz_places (last_visit_date)",
    "CREATE INDEX moz_historyvisits_placedateindex ON moz_historyvisits (place_id, visit_date)",
    "CREATE INDEX moz_historyvisits_dateindex ON moz_historyvisits (visit_date)",
};

// The meta rows are written along with the tables, so a fresh file already carries its version
// values.
const char* const ChromiumTables[] = {
    "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR)",
    "INSERT INTO meta VALUES('version', '66'), ('last_compatible_version', '16')",
    "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,"
    "visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,"
    "last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL)",
    "CREATE TABLE visits(id INTEGER PRIMARY KEY AUTOINCREMENT,url INTEGER NOT NULL,"
    "visit_time INTEGER NOT NULL,from_visit INTEGER,external_referrer_url TEXT,"
    "transition INTEGER DEFAULT 0 NOT NULL,segment_id INTEGER,visit_duration INTEGER DEFAULT 0 NOT NULL,"
    "incremented_omnibox_typed_score BOOLEAN DEFAULT FALSE NOT NULL,opener_visit INTEGER,"
    "originator_cache_guid TEXT,originator_visit_id INTEGER,originator_from_visit INTEGER,"
    "originator_opener_visit INTEGER,is_known_to_sync BOOLEAN DEFAULT FALSE NOT NULL,"
    "consider_for_ntp_most_visited BOOLEAN DEFAULT FALSE NOT NULL,visited_link_id INTEGER DEFAULT 0 NOT NULL,"
    "app_id TEXT)",
    "CREATE INDEX urls_url_index ON urls (url)",
    "CREATE INDEX visits_url_index ON visits (url)",
    "CREATE INDEX visits_time_index ON visits (visit_time)",
};

// Firefox visit types: 1 followed a link, 2 typed.
constexpr int FirefoxLink = 1;
constexpr int FirefoxTyped = 2;
// Chromium transitions: core type (0 link, 1 typed) with the chain start and end qualifiers.
constexpr qint64 ChromiumChain = 0x30000000;

// One connection for the length of a call.
class Connection
{
public:
    // The atomic counter gives every connection its own name, so two connections open at the same
    // time never share Qt's named connection.
    explicit Connection(const QString& fileName)
        : m_name(QStringLiteral("tavlin-sample-%1").arg(counter().fetchAndAddRelaxed(1)))
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(fileName);
        // Samples need no protection against power loss; the demo and tests write many.
        if (m_db.open())
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    }
    // Qt warns if a connection is removed while a QSqlDatabase handle to it still exists, so the
    // member is closed and reset before removeDatabase.
    ~Connection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Runs the statements in one transaction; values bind to the "?" of each in turn.
    bool run(const QList<QPair<QString, QVariantList>>& statements)
    {
        // Returns false without running anything when the file did not open or no transaction
        // could be started.
        if (!m_db.isOpen() || !m_db.transaction())
            return false;
        for (const auto& [sql, values] : statements) {
            QSqlQuery query(m_db);
            query.prepare(sql);
            for (const QVariant& value : values)
                query.addBindValue(value);
            // The first failing statement rolls back the earlier ones, so a visit is recorded
            // whole or not at all.
            if (!query.exec()) {
                qWarning() << "SampleProfiles :" << query.lastError().text() << sql;
                m_db.rollback();
                return false;
            }
        }
        // The result is that of the commit itself, so a failed commit also gives false.
        return m_db.commit();
    }
    QSqlDatabase& database() { return m_db; }

private:
    // A function-local static, so the counter is shared by all connections and starts at zero on
    // first use.
    static QAtomicInteger<int>& counter()
    {
        static QAtomicInteger<int> value;
        return value;
    }
    QString m_name;
    QSqlDatabase m_db;
};

// On failure the statements that already ran stay in the file, because nothing here is wrapped in
// a transaction.
bool runPlain(const QString& fileName, const char* const* first, const char* const* last)
{
    Connection connection(fileName);
    if (!connection.database().isOpen())
        return false;
    // Declared after the connection, so it is destroyed before the connection removes its name.
    QSqlQuery query(connection.database());
    for (const char* const* sql = first; sql != last; ++sql) {
        if (!query.exec(QString::fromLatin1(*sql))) {
            qWarning() << "SampleProfiles :" << query.lastError().text();
            return false;
        }
    }
    return true;
}

// Example: a second visit to the same URL inserts no place row, because of NOT EXISTS, adds a
// second visit row and leaves visit_count at 2.
bool addFirefoxVisit(const QString& fileName, const SampleProfiles::Visit& visit)
{
    const int typed = visit.typed ? 1 : 0;
    // The temporary Connection lives until the end of this statement, so run() finishes before the
    // connection is removed.
    return Connection(fileName).run({
        {QStringLiteral("INSERT INTO moz_places (url, guid) SELECT ?, lower(hex(randomblob(6)))"
                        " WHERE NOT EXISTS (SELECT 1 FROM moz_places WHERE url = ?)"),
         {visit.url, visit.url}},
        {QStringLiteral("INSERT INTO moz_historyvisits (place_id, visit_date, visit_type, from_visit)"
                        " SELECT id, ?, ?, 0 FROM moz_places WHERE url = ?"),
         {visit.unixMicros, visit.typed ? FirefoxTyped : FirefoxLink, visit.url}},
        {QStringLiteral("UPDATE moz_places SET visit_count = visit_count + 1, typed = MAX(typed, ?),"
                        " last_visit_date = MAX(COALESCE(last_visit_date, 0), ?) WHERE url = ?"),
         {typed, visit.unixMicros, visit.url}},
    });
}

// The same three steps as for Firefox. Here last_visit_time is NOT NULL, so a new row starts at 0
// and the UPDATE raises it to the visit's time.
bool addChromiumVisit(const QString& fileName, const SampleProfiles::Visit& visit)
{
    const qint64 time = visit.unixMicros + ChromiumEpochOffset;
    const int typed = visit.typed ? 1 : 0;
    return Connection(fileName).run({
        {QStringLiteral("INSERT INTO urls (url, title, last_visit_time) SELECT ?, '', 0"
                        " WHERE NOT EXISTS (SELECT 1 FROM urls WHERE url = ?)"),
         {visit.url, visit.url}},
        {QStringLiteral("INSERT INTO visits (url, visit_time, from_visit, transition)"
                        " SELECT id, ?, 0, ? FROM urls WHERE url = ?"),
         {time, ChromiumChain | typed, visit.url}},
        {QStringLiteral("UPDATE urls SET visit_count = visit_count + 1, typed_count = typed_count + ?,"
                        " last_visit_time = MAX(last_visit_time, ?) WHERE url = ?"),
         {typed, time, visit.url}},
    });
}

} // namespace

// Running this on a file that already holds these tables fails at the first CREATE TABLE and
// returns false.
bool SampleProfiles::createDatabase(const QString& fileName, Schema schema)
{
    if (schema == Schema::Firefox)
        return runPlain(fileName, std::begin(FirefoxTables), std::end(FirefoxTables));
    return runPlain(fileName, std::begin(ChromiumTables), std::end(ChromiumTables));
}

bool SampleProfiles::addVisit(const QString& fileName, Schema schema, const Visit& visit)
{
    return schema == Schema::Firefox ? addFirefoxVisit(fileName, visit) : addChromiumVisit(fileName, visit);
}

// profiles.ini by hand: QSettings would write Firefox's [General] section as [%General].
QString SampleProfiles::createFirefoxProfile(const QString& profilesRoot, const QString& name)
{
    const QString folder = profilesRoot + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    QFile ini(profilesRoot + QStringLiteral("/profiles.ini"));
    // Only a missing file gets the [General] header and the Default flag.
    const bool fresh = !ini.exists();
    int index = 0;
    if (!fresh && ini.open(QIODevice::ReadOnly))
        index = int(ini.readAll().count("[Profile"));
    ini.close();
    // Reopened for append, so the sections already in the file are kept unchanged.
    if (!ini.open(QIODevice::Append | QIODevice::Text))
        return {};
    QTextStream out(&ini);
    if (fresh)
        out << "[General]\nStartWithLastProfile=1\nVersion=2\n";
    out << "\n[Profile" << index << "]\nName=" << name << "\nIsRelative=1\nPath=" << name << "\n";
    // Written after the new section's keys, so on a fresh file Default=1 belongs to [Profile0].
    if (fresh)
        out << "Default=1\n";
    out.flush();
    ini.close();
    const QString database = folder + QStringLiteral("/places.sqlite");
    // An empty string means the database could not be created, whether or not profiles.ini was
    // already updated.
    return createDatabase(database, Schema::Firefox) ? database : QString();
}

QString SampleProfiles::createChromiumProfile(const QString& userDataFolder, const QString& profile)
{
    const QString folder = userDataFolder + QLatin1Char('/') + profile;
    QDir().mkpath(folder);
    const QString database = folder + QStringLiteral("/History");
    // If mkpath failed, createDatabase cannot open the file and the result is an empty string.
    return createDatabase(database, Schema::Chromium) ? database : QString();
}
