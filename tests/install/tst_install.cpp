// The program's files when it runs installed: the data folder found from the executable, the
// line archive in the user's documents from the installed template, the autostart entry naming
// the installed executable. A layout like the install's is built in a temporary folder.
#include "base/installation.h"
#include "common/testsupport.h"
#include "config/autostart.h"
#include "line/archive.h"
#include "common/fixtures.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// Bare folder name of the line archive. When the program does not run installed, archiveFolder()
// returns it as it stands, a relative path resolved against the working directory; when installed,
// it sits under the documents folder.
const QString archiveName = QStringLiteral("Caractéristiques de ligne");

// Makes the parent folders first, so a path under a freshly emptied prefix or home can be written
// in one call; returns true only when every byte went out.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An unopenable file gives "(missing)" rather than an empty array, so a failed comparison shows
// why, and an expected empty archive could never match a missing file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The fixture is read as Latin-1; if it cannot be opened the page is empty.
QString fixturePage()
{
    QFile f(fixturePath(QStringLiteral("line/degroupe.html")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

// One temporary root holds both a fake install prefix, with bin and share/tavlin side by side, and
// a fake home whose Documents folder receives the archive.
class InstallTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root; // holds the prefix and the home folder
    QString prefix() const { return m_root.filePath(QStringLiteral("prefix")); }
    QString bin() const { return prefix() + QStringLiteral("/bin"); }
    QString data() const { return prefix() + QStringLiteral("/share/tavlin"); }
    QString documents() const { return m_root.filePath(QStringLiteral("home/Documents")); }

private slots:
    // HOME is moved before any path is asked for, and the comparison proves the documents location
    // now resolves inside the temporary root; later tests compare against documents() on that
    // basis.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // No user-dirs.dirs in the private config home: documents are $HOME/Documents.
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toLocal8Bit());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents());
    }

    // Each row starts from an empty prefix holding only bin and an empty home, so folders or
    // archives made by an earlier row cannot decide the next one.
    void init()
    {
        QDir(prefix()).removeRecursively();
        QDir(m_root.filePath(QStringLiteral("home"))).removeRecursively();
        QVERIFY(QDir().mkpath(bin()));
    }

    // An empty program folder puts Installation back to the build-folder state that
    // fromTheBuildFolder expects.
    void cleanup() { Installation::setProgramFolder({}); }

    void fromTheBuildFolder()
    {
        QVERIFY(!Installation::runsInstalled());
        QCOMPARE(archiveFolder(), archiveName);
    }

    // Only a directory at share/tavlin makes the layout count as installed; a plain file of that
    // name, or nothing at all, leaves the program in build-folder mode with an empty data folder.
    void dataFolder_data()
    {
        QTest::addColumn<QString>("dataEntry"); // "dir", "file" or "" at share/tavlin
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed layout") << "dir" << true;
        QTest::newRow("no data folder") << "" << false;
        QTest::newRow("a file in its place") << "file" << false;
    }

    void dataFolder()
    {
        QFETCH(QString, dataEntry);
        QFETCH(bool, installed);
        if (dataEntry == QLatin1String("dir"))
            QVERIFY(QDir().mkpath(data()));
        if (dataEntry == QLatin1String("file"))
            QVERIFY(writeFile(data(), "x"));
        Installation::setProgramFolder(bin());
        QCOMPARE(Installation::runsInstalled(), installed);
        QCOMPARE(Installation::dataFolder(), installed ? data() : QString());
        QCOMPARE(archiveFolder(), installed ? documents() + QLatin1Char('/') + archiveName : archiveName);
    }

    // The user's template in the archive folder is used before the installed one. The first row's
    // archive holds the date as Latin-1 bytes, 0xe9 for é.
    void installedArchive_data()
    {
        QTest::addColumn<QByteArray>("installedTemplate"); // empty: none installed
        QTest::addColumn<QByteArray>("ownTemplate");       // empty: none in the archive folder
        QTest::addColumn<QByteArray>("archive");           // empty: nothing written
        QTest::newRow("installed template, folder made") << QByteArray("$tel_number $date") << QByteArray()
                                                         << QByteArray("0145678912 5 d\xe9"
                                                                       "cembre 2026");
        QTest::newRow("the user's template wins")
            << QByteArray("$tel_number") << QByteArray("<p>$NRA</p>") << QByteArray("<p>BOB75</p>");
        QTest::newRow("no template anywhere") << QByteArray() << QByteArray() << QByteArray();
    }

    void installedArchive()
    {
        QFETCH(QByteArray, installedTemplate);
        QFETCH(QByteArray, ownTemplate);
        QFETCH(QByteArray, archive);
        QVERIFY(QDir().mkpath(data()));
        if (!installedTemplate.isEmpty())
            QVERIFY(writeFile(data() + QStringLiteral("/template.html"), installedTemplate));
        const QString folder = documents() + QLatin1Char('/') + archiveName;
        if (!ownTemplate.isEmpty())
            QVERIFY(writeFile(folder + QStringLiteral("/template.html"), ownTemplate));
        Installation::setProgramFolder(bin());
        // Listing the working directory before saving proves below that an installed program
        // writes nothing there.
        const QStringList workingFolder = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        if (archive.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, "AutoArchiver : impossible d'ouvrir le fichier modèle");
        saveArchive(fixturePage(), QDate(2026, 12, 5));

        const QString written = folder + QStringLiteral("/5-12-2026.html");
        if (archive.isEmpty()) {
            // When no template can be opened, the archive folder under Documents must not even be
            // created.
            QVERIFY(!QFileInfo::exists(folder));
        } else {
            QCOMPARE(readFile(written), archive);
        }
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), workingFolder);
    }

    // The autostart entry must start the installed executable with --autostart and run it from
    // bin; turning autostart off must delete the entry file.
    void installedAutoStart()
    {
        QVERIFY(QDir().mkpath(data()));
        Installation::setProgramFolder(bin());
        setAutoStart(true);
        const QString entry = QString::fromUtf8(readFile(autoStartFile()));
        const QString program =
            bin() + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(Installation::programFile(), program);
        QVERIFY2(entry.contains(QStringLiteral("\nExec=") + desktopExecValue(program) +
                                       QStringLiteral(" --autostart\n")),
                 qPrintable(entry));
        QVERIFY2(entry.contains(QStringLiteral("\nPath=") + bin() + QLatin1Char('\n')), qPrintable(entry));
        setAutoStart(false);
        QVERIFY(!QFileInfo::exists(autoStartFile()));
    }
};

TAVLIN_TEST_MAIN(InstallTest)
#include "tst_install.moc"
