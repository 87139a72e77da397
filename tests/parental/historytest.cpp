/*
 * Tests how browser profiles are found under a temporary home, how typed addresses are read and
 * merged from Firefox and Chromium history databases, and how erasing them behaves. Each test
 * builds profiles through SampleProfiles and fills them with Visit rows timed by minutes(). It
 * then calls BrowserProfiles::find on home() and config() and hands the sources to TypedHistory,
 * or drives a TypedHistorySource directly. BrowserHold and lock links make a profile look in use
 * by a browser, and scalar reads a database without waiting, so a test can show that a direct read
 * is blocked. The French strings are the exact texts the user sees.
 */
#include "tst_parental.h"

#include "parental/browserprofiles.h"
#include "parental/typedhistory.h"
#include "sampleprofiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>

using SampleProfiles::Schema;
using Visit = SampleProfiles::Visit;

namespace {

// 2026-12-01 00:00 UTC, in microseconds; fixtures count minutes from it.
constexpr qint64 Base = 1796083200000000LL;
// Converts a minute offset into the microsecond timestamps the fixtures store: minutes(0) is Base,
// minutes(1) is Base + 60000000, minutes(9) is Base + 540000000.
constexpr qint64 minutes(int m)
{
    return Base + qint64(m) * 60000000LL;
}

// Every kind of value a user can type, typed and not.
const QList<Visit> MixedVisits = {
    {QStringLiteral("http://old.example.org/"), true, minutes(1)},
    {QStringLiteral("http://seen.example.org/"), false, minutes(2)},
    {QStringLiteral("https://secure.example.org/"), true, minutes(3)},
    {QStringLiteral("ftp://files.example.org/"), true, minutes(4)},
    {QStringLiteral("example.org"), true, minutes(5)},
    {QStringLiteral("HTTP://UPPER.EXAMPLE.ORG/"), true, minutes(6)},
    {QStringLiteral("http://new.example.org/"), true, minutes(7)},
    // typed long ago, followed by a link since: the typing time ranks it
    {QStringLiteral("http://mixed.example.org/"), true, minutes(0)},
    {QStringLiteral("http://mixed.example.org/"), false, minutes(9)},
};
const QStringList MixedShown = {QStringLiteral("http://new.example.org/"),
                                QStringLiteral("http://old.example.org/"),
                                QStringLiteral("http://mixed.example.org/")};

// An empty path means the profile could not be created. QVERIFY returns from this helper only, so
// the calling test keeps running after a failure here, already marked failed.
void addVisits(const QString& database, Schema schema, const QList<Visit>& visits)
{
    QVERIFY(!database.isEmpty());
    for (const Visit& visit : visits)
        QVERIFY(SampleProfiles::addVisit(database, schema, visit));
}

// The first column of the first row; invalid when the database cannot be read at once.
QVariant scalar(const QString& database, const QString& sql)
{
    QVariant value;
    {
        // The connection and the query live in this inner block so both are destroyed before
        // removeDatabase below; Qt warns that the connection is still in use if a handle to it
        // survives.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(database);
        // A zero busy timeout makes a locked database fail at once instead of waiting, which is
        // how lockedDatabaseReadThroughCopy shows that the hold blocks a direct read.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery query(db);
            // A failed open, a failed query or an empty result all leave value invalid.
            if (query.exec(sql) && query.next())
                value = query.value(0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return value;
}

// Holds a database the way a running browser does: exclusive locking, a write pending in
// the -wal file for WAL databases.
class BrowserHold
{
public:
    // Uses its own connection name, browser, distinct from scalar's check, so both connections can
    // be open on the same file at once.
    BrowserHold(const QString& database, Schema schema)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("browser"));
        m_db.setDatabaseName(database);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        m_db.open();
        QSqlQuery query(m_db);
        // In exclusive mode SQLite keeps the lock taken by the insert below until the connection
        // closes, so other connections cannot read for the whole life of the object.
        query.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        const QString insert = schema == Schema::Firefox
                                   ? QStringLiteral("INSERT INTO moz_places (url, typed, last_visit_date)"
                                                    " VALUES ('http://while-running.example.org/', 1, %1)")
                                   : QStringLiteral("INSERT INTO urls (url, typed_count, last_visit_time)"
                                                    " VALUES ('http://while-running.example.org/', 1, %1)");
        // Chromium rows carry this offset added to the time. Both schemas are later checked
        // against minutes(60), so the reader must take the offset away again.
        const qint64 time = minutes(60) + (schema == Schema::Chromium ? 11644473600000000LL : 0);
        // The constructor checks nothing before the insert, so a failed open also ends up here as
        // false.
        m_held = query.exec(insert.arg(time));
    }
    // Resets m_db to an empty handle before removeDatabase so no copy of the connection remains in
    // use when it is removed.
    ~BrowserHold()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("browser"));
    }
    bool held() const { return m_held; }

private:
    QSqlDatabase m_db;
    bool m_held = false;
};

// A process id that no longer names a process.
qint64 deadPid()
{
    // Starts a process that exits at once and returns its id after it has ended.
    QProcess process;
    process.start(QStringLiteral("true"), {});
    // Returns -1 if the process cannot start; browserLocks rejects any id that is not above 0.
    if (!process.waitForStarted())
        return -1;
    // The id is read before waitForFinished because QProcess reports 0 once no process is running.
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

// Creates a profile called name under root for the schema and returns its history database path,
// which is empty on failure.
QString profileDatabase(const QString& root, Schema schema, const QString& name)
{
    return schema == Schema::Firefox ? SampleProfiles::createFirefoxProfile(root, name)
                                     : SampleProfiles::createChromiumProfile(root, name);
}

} // namespace

// Each row puts one profile under a folder relative to the home and names the browser it must be
// reported as. The snap and flatpak rows cover sandboxed install locations.
void ParentalTest::listing_data()
{
    QTest::addColumn<int>("schema");
    QTest::addColumn<QString>("root"); // relative to the home
    QTest::addColumn<QString>("browser");

    const int firefox = int(Schema::Firefox);
    const int chromium = int(Schema::Chromium);
    QTest::newRow("firefox") << firefox << ".mozilla/firefox"
                             << "Firefox";
    QTest::newRow("firefox in config") << firefox << ".config/mozilla/firefox"
                                       << "Firefox";
    QTest::newRow("chromium") << chromium << ".config/chromium"
                              << "Chromium";
    QTest::newRow("chrome") << chromium << ".config/google-chrome"
                            << "Google Chrome";
    QTest::newRow("brave") << chromium << ".config/BraveSoftware/Brave-Browser"
                           << "Brave";
    QTest::newRow("edge") << chromium << ".config/microsoft-edge"
                          << "Microsoft Edge";
    QTest::newRow("firefox snap") << firefox << "snap/firefox/common/.mozilla/firefox"
                                  << "Firefox";
    QTest::newRow("firefox flatpak") << firefox << ".var/app/org.mozilla.firefox/.mozilla/firefox"
                                     << "Firefox";
    QTest::newRow("chromium snap") << chromium << "snap/chromium/common/chromium"
                                   << "Chromium";
    QTest::newRow("chromium flatpak") << chromium << ".var/app/org.chromium.Chromium/config/chromium"
                                      << "Chromium";
}

void ParentalTest::listing()
{
    QFETCH(int, schema);
    QFETCH(QString, root);
    QFETCH(QString, browser);

    const auto kind = Schema(schema);
    const QString name =
        kind == Schema::Firefox ? QStringLiteral("k3x9.default-release") : QStringLiteral("Default");
    addVisits(profileDatabase(home() + QLatin1Char('/') + root, kind, name), kind, MixedVisits);

    // The home is fresh for each test, so exactly one source is expected: the profile just
    // created.
    const auto sources = BrowserProfiles::find({home(), config()});
    QCOMPARE(sources.size(), 1);
    QCOMPARE(sources[0].browser(), browser);
    QCOMPARE(TypedHistory::addresses(sources), MixedShown);
}

// Three profiles from two browsers are merged into one list, each address once and newest typing
// first: shared at minute 40 (the later of its two typings), then first at 30, second at 20 and
// third at 15.
void ParentalTest::profilesMerged()
{
    const QString firefox = home() + QStringLiteral("/.mozilla/firefox");
    addVisits(SampleProfiles::createFirefoxProfile(firefox, QStringLiteral("a1.default")), Schema::Firefox,
              {{QStringLiteral("http://shared.example.org/"), true, minutes(10)},
               {QStringLiteral("http://first.example.org/"), true, minutes(30)}});
    // A second profile that profiles.ini places outside the profiles folder.
    const QString elsewhere = home() + QStringLiteral("/elsewhere");
    addVisits(SampleProfiles::createFirefoxProfile(firefox, QStringLiteral("b2.work")), Schema::Firefox,
              {{QStringLiteral("http://second.example.org/"), true, minutes(20)}});
    // Moves the second profile out of the Firefox folder, so profiles.ini must then point at it
    // with an absolute path.
    QVERIFY(QDir().rename(firefox + QStringLiteral("/b2.work"), elsewhere));
    QFile ini(firefox + QStringLiteral("/profiles.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Swaps the relative entry for an absolute one. This only works when those two lines sit
    // together exactly as SampleProfiles writes them.
    const QByteArray listed =
        ini.readAll().replace("IsRelative=1\nPath=b2.work", "IsRelative=0\nPath=" + elsewhere.toUtf8());
    ini.close();
    // If the expected text was absent, replace changes nothing; this check stops the test from
    // going on with a profile that is still relative.
    QVERIFY(listed.contains("Path=" + elsewhere.toUtf8()));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(listed);
    ini.close();
    const QString chromium = config() + QStringLiteral("/chromium");
    addVisits(SampleProfiles::createChromiumProfile(chromium, QStringLiteral("Profile 1")), Schema::Chromium,
              {{QStringLiteral("http://shared.example.org/"), true, minutes(40)},
               {QStringLiteral("http://third.example.org/"), true, minutes(15)}});

    const auto sources = BrowserProfiles::find({home(), config()});
    // Two Firefox profiles, one of them reachable only through profiles.ini, plus one Chromium
    // profile.
    QCOMPARE(sources.size(), 3);
    QCOMPARE(TypedHistory::addresses(sources), QStringList({QStringLiteral("http://shared.example.org/"),
                                                            QStringLiteral("http://first.example.org/"),
                                                            QStringLiteral("http://second.example.org/"),
                                                            QStringLiteral("http://third.example.org/")}));
}

void ParentalTest::lockedDatabaseReadThroughCopy_data()
{
    QTest::addColumn<int>("schema");
    QTest::newRow("firefox") << int(Schema::Firefox);
    QTest::newRow("chromium") << int(Schema::Chromium);
}

void ParentalTest::lockedDatabaseReadThroughCopy()
{
    QFETCH(int, schema);
    const auto kind = Schema(schema);
    const QString database = profileDatabase(home() + QStringLiteral("/profile"), kind, QStringLiteral("p"));
    addVisits(database, kind, {{QStringLiteral("http://before.example.org/"), true, minutes(1)}});
    // Built by hand rather than found, so the result does not depend on lock links; the fourth
    // argument names a path the test never creates.
    const TypedHistorySource source(kind == Schema::Firefox ? TypedHistorySource::Family::Firefox
                                                            : TypedHistorySource::Family::Chromium,
                                    QStringLiteral("B"), database, home() + QStringLiteral("/nolock"));

    // From here to the end of the test the database is held exclusively, with one more row,
    // while-running at minute 60, written through the hold.
    BrowserHold hold(database, kind);
    QVERIFY(hold.held());
    // A direct read fails at once, so the rows checked below cannot come from a plain open of the
    // database.
    QVERIFY(!scalar(database, QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).isValid());

    const auto read = source.read();
    // Both rows appear newest first, including the one the holding connection wrote, and the
    // Chromium time comes back without its offset.
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].value, QStringLiteral("http://while-running.example.org/"));
    QCOMPARE(read[0].lastTyped, minutes(60));
    QCOMPARE(read[1].value, QStringLiteral("http://before.example.org/"));
    QCOMPARE(read[1].lastTyped, minutes(1));
}

// A history the browser leaves alone is read where it lies: no copy of what may be gigabytes
// (none can be made here), and nothing left beside it in the browser's profile.
void ParentalTest::settledDatabaseReadInPlace_data()
{
    QTest::addColumn<int>("schema");
    QTest::newRow("firefox") << int(Schema::Firefox);
    QTest::newRow("chromium") << int(Schema::Chromium);
}

void ParentalTest::settledDatabaseReadInPlace()
{
    QFETCH(int, schema);
    const auto kind = Schema(schema);
    // The profile name holds a space, %, # and ?, characters that are special in URLs, so the read
    // is checked on a path that contains them.
    const QString database =
        profileDatabase(home() + QStringLiteral("/profile"), kind, QStringLiteral("p 100%#?"));
    addVisits(database, kind,
              {{QStringLiteral("http://one.example.org/"), true, minutes(1)},
               {QStringLiteral("http://two.example.org/"), true, minutes(2)}});
    const TypedHistorySource source(kind == Schema::Firefox ? TypedHistorySource::Family::Firefox
                                                            : TypedHistorySource::Family::Chromium,
                                    QStringLiteral("B"), database, home() + QStringLiteral("/nolock"));
    const QDir profile = QFileInfo(database).dir();
    // Lists the profile folder, hidden files included, to show afterwards that reading added
    // nothing there.
    const QStringList files = profile.entryList(QDir::Files | QDir::Hidden);

    // A temporary folder that is a file: no copy can be made there, even by root.
    QFile notAFolder(home() + QStringLiteral("/not-a-folder"));
    QVERIFY(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // TMPDIR points at a plain file during the read only, so any copy into the temporary folder
    // fails; the previous value is put back right after.
    const QByteArray temp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    const auto read = source.read();
    qputenv("TMPDIR", temp);
    // Both rows come back, newest first.
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].value, QStringLiteral("http://two.example.org/"));
    QCOMPARE(profile.entryList(QDir::Files | QDir::Hidden), files);
}

// For each schema, the row gives SQL that counts typed visits, other visits and addresses still
// marked typed, and that reads the mixed address's visit count and last visit time. The Chromium
// query subtracts the time offset so both schemas compare against minutes(9).
void ParentalTest::erase_data()
{
    QTest::addColumn<int>("schema");
    QTest::addColumn<QString>("typedVisits");
    QTest::addColumn<QString>("otherVisits");
    QTest::addColumn<QString>("typedAddresses");
    QTest::addColumn<QString>("mixedRow");

    QTest::newRow("firefox") << int(Schema::Firefox)
                             << "SELECT COUNT(*) FROM moz_historyvisits WHERE visit_type = 2"
                             << "SELECT COUNT(*) FROM moz_historyvisits WHERE visit_type <> 2"
                             << "SELECT COUNT(*) FROM moz_places WHERE typed <> 0"
                             << "SELECT visit_count || ' ' || last_visit_date FROM moz_places"
                                " WHERE url = 'http://mixed.example.org/'";
    QTest::newRow("chromium")
        << int(Schema::Chromium) << "SELECT COUNT(*) FROM visits WHERE (transition & 255) = 1"
        << "SELECT COUNT(*) FROM visits WHERE (transition & 255) <> 1"
        << "SELECT COUNT(*) FROM urls WHERE typed_count <> 0"
        << "SELECT visit_count || ' ' || (last_visit_time - 11644473600000000) FROM urls"
           " WHERE url = 'http://mixed.example.org/'";
}

void ParentalTest::erase()
{
    QFETCH(int, schema);
    QFETCH(QString, typedVisits);
    QFETCH(QString, otherVisits);
    QFETCH(QString, typedAddresses);
    QFETCH(QString, mixedRow);

    const auto kind = Schema(schema);
    const QString root = kind == Schema::Firefox ? home() + QStringLiteral("/.mozilla/firefox")
                                                 : config() + QStringLiteral("/chromium");
    const QString database = profileDatabase(root, kind, QStringLiteral("Default"));
    addVisits(database, kind, MixedVisits);
    // The number of address rows before erasing, used to check that erasing keeps every one of
    // them.
    const int addresses = scalar(database, QStringLiteral("SELECT COUNT(*) FROM ") +
                                               (kind == Schema::Firefox ? "moz_places" : "urls"))
                              .toInt();
    // Two visits were not typed: seen at minute 2 and the mixed link at minute 9.
    QCOMPARE(scalar(database, otherVisits).toInt(), 2);

    const auto sources = BrowserProfiles::find({home(), config()});
    // With no browser holding the profile, erased() must be true and the message empty.
    const TypedHistory::EraseOutcome outcome = TypedHistory::erase(sources);
    QVERIFY(outcome.erased());
    QCOMPARE(outcome.message(), QString());

    QCOMPARE(scalar(database, typedVisits).toInt(), 0);
    QCOMPARE(scalar(database, typedAddresses).toInt(), 0);
    // Visits that were not typed, and every address row, stay.
    QCOMPARE(scalar(database, otherVisits).toInt(), 2);
    QCOMPARE(scalar(database, QStringLiteral("SELECT COUNT(*) FROM ") +
                                  (kind == Schema::Firefox ? "moz_places" : "urls"))
                 .toInt(),
             addresses);
    // The mixed address keeps only its link visit, so its count drops to 1 and its last visit
    // becomes minute 9: the string is 1 followed by Base + 540000000, that is 1796083740000000.
    QCOMPARE(scalar(database, mixedRow).toString(), QStringLiteral("1 %1").arg(minutes(9)));
    // No typed address is left to list.
    QCOMPARE(TypedHistory::addresses(sources), QStringList());
}

// Rows cover no lock, a lock that names a live process, one that names a process that has exited,
// and lock texts that cannot be checked. The column running says whether the profile must count as
// in use: garbage and another host's name both count as running.
void ParentalTest::browserLocks_data()
{
    QTest::addColumn<int>("schema");
    QTest::addColumn<QString>("lockText"); // %1: the process id; empty: no lock
    QTest::addColumn<bool>("alive");
    QTest::addColumn<bool>("running");

    const int firefox = int(Schema::Firefox);
    const int chromium = int(Schema::Chromium);
    // The Chromium live and stale rows name this machine's host, so only the process id decides
    // between them.
    const QString host = QSysInfo::machineHostName();
    QTest::newRow("firefox none") << firefox << "" << false << false;
    QTest::newRow("firefox live") << firefox << "127.0.1.1:+%1" << true << true;
    QTest::newRow("firefox live, no fcntl mark") << firefox << "127.0.1.1:%1" << true << true;
    QTest::newRow("firefox stale") << firefox << "127.0.1.1:+%1" << false << false;
    QTest::newRow("firefox unreadable") << firefox << "garbage" << false << true;
    QTest::newRow("chromium none") << chromium << "" << false << false;
    QTest::newRow("chromium live") << chromium << host + "-%1" << true << true;
    QTest::newRow("chromium stale") << chromium << host + "-%1" << false << false;
    QTest::newRow("chromium other machine") << chromium << "elsewhere.example-%1" << false << true;
}

void ParentalTest::browserLocks()
{
    QFETCH(int, schema);
    QFETCH(QString, lockText);
    QFETCH(bool, alive);
    QFETCH(bool, running);

    const auto kind = Schema(schema);
    const bool firefox = kind == Schema::Firefox;
    const QString root =
        firefox ? home() + QStringLiteral("/.mozilla/firefox") : config() + QStringLiteral("/chromium");
    const QString database = profileDatabase(root, kind, QStringLiteral("Default"));
    addVisits(database, kind, {{QStringLiteral("http://kept.example.org/"), true, minutes(1)}});
    if (!lockText.isEmpty()) {
        // A live lock names this test's own process, which is certainly running; a stale one names
        // a process that has already exited.
        const qint64 pid = alive ? QCoreApplication::applicationPid() : deadPid();
        QVERIFY(pid > 0);
        // The lock is a symbolic link whose target is the text. For Firefox it sits inside the
        // profile folder as lock; for Chromium it sits in the root as SingletonLock.
        const QString link =
            firefox ? root + QStringLiteral("/Default/lock") : root + QStringLiteral("/SingletonLock");
        // Only texts containing %1 get the pid; garbage is written as it stands.
        const QString text = lockText.contains(QLatin1String("%1")) ? lockText.arg(pid) : lockText;
        QVERIFY(QFile::link(text, link));
    }

    const auto sources = BrowserProfiles::find({home(), config()});
    QCOMPARE(sources.size(), 1);
    QCOMPARE(sources[0].isBrowserRunning(), running);
    const TypedHistory::EraseOutcome outcome = TypedHistory::erase(sources);
    // A running browser is named in toClose and never in failed.
    QCOMPARE(outcome.toClose, running ? QStringList{sources[0].browser()} : QStringList());
    QCOMPARE(outcome.failed, QStringList());
    // A refused erase leaves the history whole.
    QCOMPARE(TypedHistory::addresses(sources).size(), running ? 1 : 0);
}

void ParentalTest::busyDatabaseRefused()
{
    const QString database = SampleProfiles::createFirefoxProfile(
        home() + QStringLiteral("/.mozilla/firefox"), QStringLiteral("x.default"));
    addVisits(database, Schema::Firefox, {{QStringLiteral("http://kept.example.org/"), true, minutes(1)}});
    const auto sources = BrowserProfiles::find({home(), config()});
    QCOMPARE(sources.size(), 1);
    {
        // Held without the lock link the program knows.
        BrowserHold hold(database, Schema::Firefox);
        QVERIFY(hold.held());
        // With no lock link present, the busy database alone must make erase report
        // BrowserRunning.
        QCOMPARE(sources[0].erase(), TypedHistorySource::EraseResult::BrowserRunning);
    }
    // Once the hold ends both rows are still there, kept at minute 1 and the while-running row the
    // hold wrote, which makes 2.
    QCOMPARE(TypedHistory::addresses(sources).size(), 2);
}

// The question before erasing names each browser found once, in the order they were found.
void ParentalTest::eraseQuestion_data()
{
    QTest::addColumn<QStringList>("browsers"); // one per profile
    QTest::addColumn<QString>("question");
    QTest::newRow("one") << QStringList{"Firefox"} << "Effacer les adresses tapées de Firefox ?";
    QTest::newRow("two") << QStringList{"Firefox", "Chromium"}
                         << "Effacer les adresses tapées de Firefox et Chromium ?";
    // Five profiles give three names: repeats are dropped and the first appearance fixes the
    // order. Two names are joined with et; three or more take commas and a final et.
    QTest::newRow("profiles of one browser")
        << QStringList{"Firefox", "Firefox", "Chromium", "Google Chrome", "Chromium"}
        << "Effacer les adresses tapées de Firefox, Chromium et Google Chrome ?";
}

void ParentalTest::eraseQuestion()
{
    QFETCH(QStringList, browsers);
    QFETCH(QString, question);
    QList<TypedHistorySource> sources;
    // Every source points at a History file that is never created; only the browser names differ.
    for (const QString& browser : browsers)
        sources.append(TypedHistorySource(TypedHistorySource::Family::Chromium, browser,
                                          home() + QStringLiteral("/History"), QString()));
    QCOMPARE(TypedHistory::eraseQuestion(sources), question);
}

void ParentalTest::closeBrowsersMessage_data()
{
    QTest::addColumn<QStringList>("toClose");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<QString>("message");
    QTest::newRow("one") << QStringList{"Firefox"} << QStringList() << "Fermez Firefox puis recommencez.";
    QTest::newRow("two") << QStringList{"Firefox", "Chromium"} << QStringList()
                         << "Fermez Firefox et Chromium puis recommencez.";
    QTest::newRow("three") << QStringList{"Firefox", "Brave", "Google Chrome"} << QStringList()
                           << "Fermez Firefox, Brave et Google Chrome puis recommencez.";
    QTest::newRow("failed") << QStringList() << QStringList{"Chromium"}
                            << "Impossible d'effacer l'historique de Chromium.";
    // When both lists are filled, the failure sentence comes first, then <BR> and the request to
    // close.
    QTest::newRow("failed and running") << QStringList{"Firefox"} << QStringList{"Brave", "Chromium"}
                                        << "Impossible d'effacer l'historique de Brave et Chromium.<BR>"
                                           "Fermez Firefox puis recommencez.";
}

void ParentalTest::closeBrowsersMessage()
{
    QFETCH(QStringList, toClose);
    QFETCH(QStringList, failed);
    QFETCH(QString, message);
    // Built straight from the two lists. Every row fills at least one list, and erased() must then
    // be false.
    const TypedHistory::EraseOutcome outcome{toClose, failed};
    QVERIFY(!outcome.erased());
    QCOMPARE(outcome.message(), message);
}
