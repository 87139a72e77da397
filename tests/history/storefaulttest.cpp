#include "tst_history.h"

#include "historysamples.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace HistorySamples;

namespace {

// Another program's connection to the same file.
class OtherConnection
{
public:
    explicit OtherConnection(const QString& path) : m_name(QStringLiteral("other-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        m_open = db.open();
    }
    ~OtherConnection()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        return m_open && query.exec(statement);
    }

private:
    static inline int s_count = 0;
    QString m_name;
    bool m_open = false;
};

// Write access to a folder taken away from this process, root included: as root the files
// are given to nobody and the process acts as nobody on files until the end of the scope.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder(const QString& top, const QString& folder) : m_top(top), m_folder(folder)
    {
        m_root = ::geteuid() == 0;
        if (m_root)
            giveAway(top, 65534);
        ::chmod(QFile::encodeName(folder).constData(), 0500);
        if (m_root)
            ::setfsuid(65534);
    }
    ~ReadOnlyFolder() { restore(); }
    void restore()
    {
        if (m_root) {
            ::setfsuid(0);
            giveAway(m_top, 0);
            m_root = false;
        }
        ::chmod(QFile::encodeName(m_folder).constData(), 0700);
    }

private:
    static void giveAway(const QString& top, uid_t owner)
    {
        QStringList paths{top};
        QDirIterator it(top, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        for (const QString& path : paths)
            if (::lchown(QFile::encodeName(path).constData(), owner, owner) != 0)
                qWarning() << "cannot give" << path << "to" << owner;
    }
    QString m_top;
    QString m_folder;
    bool m_root = false;
};

} // namespace

// Only damage sets a file aside: a file that is odd in another way is used as it is, or left as
// it is and the readings kept in memory, said once.
void HistoryTest::storeFileFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("stored"); // readings already in the file
    QTest::addColumn<bool>("setAside");
    QTest::addColumn<int>("unwritable"); // times said
    QTest::addColumn<int>("newer");      // times said
    QTest::addColumn<bool>("written");   // the new readings reach a file
    QTest::newRow("empty file") << "empty" << 0 << false << 0 << 0 << true;
    QTest::newRow("a directory") << "directory" << 0 << false << 1 << 0 << false;
    QTest::newRow("link to a history") << "link to history" << 1 << false << 0 << 0 << true;
    QTest::newRow("link to another file") << "link to text" << 0 << true << 0 << 0 << true;
    QTest::newRow("newer schema") << "newer" << 1 << false << 0 << 1 << false;
    QTest::newRow("read-only folder") << "read-only folder" << 1 << false << 1 << 0 << false;
}

void HistoryTest::storeFileFaults()
{
    QFETCH(QString, fault);
    QFETCH(int, stored);
    QFETCH(bool, setAside);
    QFETCH(int, unwritable);
    QFETCH(int, newer);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Tavlin"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/history.sqlite");
    // What the store must leave as it was: the file itself, or what a link leads to.
    QString kept = path;
    if (fault == QLatin1String("empty")) {
        writeBytes(path, QByteArray());
    } else if (fault == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther));
    } else if (fault.startsWith(QLatin1String("link"))) {
        kept = dir.filePath(QStringLiteral("elsewhere.sqlite"));
        writeBytes(kept, fault.endsWith(QLatin1String("history")) ? storedHistory()
                                                                  : QByteArray("notes\n").repeated(100));
        QVERIFY(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(QFile::link(kept, path));
    } else if (fault == QLatin1String("newer")) {
        writeBytes(path, storedHistory());
        OtherConnection other(path);
        QVERIFY(other.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
        QVERIFY(other.exec(QStringLiteral("PRAGMA user_version = %1").arg(HistoryStore::schemaVersion + 1)));
    } else {
        writeBytes(path, storedHistory());
    }
    const QByteArray before = bytesOf(kept);
    const QFile::Permissions permissions = QFileInfo(kept).permissions();
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (fault == QLatin1String("read-only folder"))
        readOnly = std::make_unique<ReadOnlyFolder>(dir.path(), folder);

    auto store = std::make_unique<HistoryStore>(path);
    QSignalSpy aside(store.get(), &HistoryStore::setAside);
    QSignalSpy cannotWrite(store.get(), &HistoryStore::unwritable);
    QSignalSpy newerSchema(store.get(), &HistoryStore::newerSchema);
    store->record(reading(noon, 8128, 1024, 6.5, 24.5));
    store->recordRate({noon, 3904, 488});
    store->record(reading(noon.addDays(1), 8000, 1024, 6.0, 24.5));
    // Whatever the file, the run shows every reading it made.
    QCOMPARE(store->readings().size(), stored + 2);
    QCOMPARE(store->readings().first().time, noon.addDays(1));
    QCOMPARE(store->rates().size(), 1);
    QCOMPARE(aside.size(), setAside ? 1 : 0);
    QCOMPARE(cannotWrite.size(), unwritable);
    QCOMPARE(newerSchema.size(), newer);
    if (unwritable > 0)
        QVERIFY(cannotWrite.first().at(0).toString() == path &&
                !cannotWrite.first().at(1).toString().isEmpty());
    store.reset();
    if (readOnly)
        readOnly->restore();

    if (setAside || !written) {
        QCOMPARE(bytesOf(kept), before);
        QCOMPARE(QFileInfo(kept).permissions(), permissions);
    } else if (kept != path) {
        QCOMPARE(QFileInfo(kept).permissions(), permissions);
    }
    QCOMPARE(QFileInfo(path).isSymLink(), fault.startsWith(QLatin1String("link")) && !setAside);
    HistoryStore again(path);
    QCOMPARE(again.readings().size(), written ? stored + 2 : stored);
}

// Another program holding the file delays a reading, never loses it nor sets the file aside.
void HistoryTest::lockedStoreKeepsReadings_data()
{
    QTest::addColumn<bool>("lockedAtStart");
    QTest::newRow("locked before the first reading") << true;
    QTest::newRow("locked while in use") << false;
}

void HistoryTest::lockedStoreKeepsReadings()
{
    QFETCH(bool, lockedAtStart);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    HistoryStore store(path);
    QSignalSpy aside(&store, &HistoryStore::setAside);
    QSignalSpy cannotWrite(&store, &HistoryStore::unwritable);
    if (lockedAtStart) {
        // A file in the rollback journal, as another program may keep it: locked, it cannot
        // even be read.
        writeBytes(path, storedHistory());
        OtherConnection mode(path);
        QVERIFY(mode.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
    } else {
        store.record(reading(noon.addDays(-1), 8128, 1024, 6.5, 24.5));
    }
    {
        OtherConnection other(path);
        QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        store.record(reading(noon, 8128, 1024, 6.5, 24.5));
        QVERIFY(QFile::exists(path));
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    }
    store.record(reading(noon.addDays(1), 8000, 1024, 6.0, 24.5));
    QCOMPARE(aside.size(), 0);
    QCOMPARE(cannotWrite.size(), 0);
    HistoryStore again(path);
    const QVector<LineReading> readings = again.readings();
    QCOMPARE(readings.size(), 3);
    QCOMPARE(readings.at(0).time, noon.addDays(1));
    QCOMPARE(readings.at(1).time, noon);
}

// The rate window is given the newest reading's rate: by time, not by the order of recording,
// and one still waiting for a locked file counts.
void HistoryTest::latestReading_data()
{
    QTest::addColumn<QVector<int>>("storedDays");
    QTest::addColumn<int>("waitingDay");
    QTest::addColumn<int>("latestDay");
    const int none = -1;
    QTest::newRow("nothing read") << QVector<int>{} << none << none;
    QTest::newRow("recorded out of order") << QVector<int>{1, 3, 2} << none << 3;
    QTest::newRow("newest waits for the file") << QVector<int>{1, 2} << 3 << 3;
    QTest::newRow("older one waits for the file") << QVector<int>{1, 4} << 3 << 4;
}

void HistoryTest::latestReading()
{
    QFETCH(QVector<int>, storedDays);
    QFETCH(int, waitingDay);
    QFETCH(int, latestDay);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    HistoryStore store(path);
    // The day is also the rate, so that the reading returned is known by its values.
    for (int day : storedDays)
        store.record(reading(noon.addDays(day), 1000 + day, 1024, 6.5, 24.5));
    OtherConnection other(path);
    if (waitingDay >= 0) {
        QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        store.record(reading(noon.addDays(waitingDay), 1000 + waitingDay, 1024, 6.5, 24.5));
    }
    const std::optional<LineReading> latest = store.latestReading();
    QCOMPARE(latest.has_value(), latestDay >= 0);
    if (latest) {
        QCOMPARE(latest->time, noon.addDays(latestDay));
        QCOMPARE(latest->downKbits, std::optional<int>(1000 + latestDay));
    }
    if (waitingDay >= 0)
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
}

// Readings made while the folder could not be written reach the file once it can.
void HistoryTest::readOnlyFolderWrittenLater()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Tavlin"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/history.sqlite");
    HistoryStore store(path);
    QSignalSpy cannotWrite(&store, &HistoryStore::unwritable);
    {
        ReadOnlyFolder readOnly(dir.path(), folder);
        store.record(reading(noon, 8128, 1024, 6.5, 24.5));
        store.record(reading(noon.addDays(1), 8000, 1024, 6.0, 24.5));
        QVERIFY(!QFileInfo::exists(path));
    }
    QCOMPARE(cannotWrite.size(), 1);
    store.record(reading(noon.addDays(2), 8000, 1024, 6.0, 24.5));
    QCOMPARE(cannotWrite.size(), 1);
    HistoryStore again(path);
    QCOMPARE(again.readings().size(), 3);
}

// An import the file did not take is not marked done: the next opening takes the archives in.
void HistoryTest::importMarkedOnlyWhenCommitted()
{
    QTemporaryDir dir;
    const QString working = dir.filePath(QStringLiteral("Caractéristiques de ligne"));
    makeArchiveFolder(working, {QStringLiteral("1-3-2026.html")});
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    HistoryStore store(path);
    QVERIFY(store.isUsable());
    {
        OtherConnection other(path);
        QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        const ArchiveImport locked = importArchivesOnce(store, {working}, archiveFormat);
        QVERIFY(!locked.committed);
        QCOMPARE(locked.added, 0);
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    }
    QVERIFY(!store.archivesImported());
    const ArchiveImport later = importArchivesOnce(store, {working}, archiveFormat);
    QVERIFY(later.committed);
    QCOMPARE(later.added, 1);
    QVERIFY(store.archivesImported());
    QCOMPARE(HistoryStore(path).readings().size(), 1);
}
