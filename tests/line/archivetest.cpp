/*
 * Checks the line archive: the French date text and file name for a day, the filling of an archive
 * template from a line features page, and saveArchive, which writes the filled template into the
 * archive folder relative to the working directory. WorkingDir gives each saving test a fresh
 * empty working directory and restores the old one when it is destroyed. FileSizeLimit makes a
 * write fail partway through, to show that a failed save leaves the day's earlier archive and the
 * folder listing untouched. Template tests use fixed dates so that file names and date text are
 * predictable.
 */
#include "tst_line.h"

#include "base/frenchdate.h"
#include "line/archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

#include <sys/resource.h>

namespace {

// A relative name, so it resolves inside whichever directory WorkingDir has made current.
const QString folderName = QStringLiteral("Caractéristiques de ligne");
// Most rows use this date, which gives the file name 1-1-2027.html and the date text "1 janvier
// 2027".
const QDate newYear(2027, 1, 1);

// Runs a test inside a fresh working directory, the archive's frame of reference.
class WorkingDir
{
public:
    // The old directory is remembered before switching, and the destructor restores it, so later
    // tests run from where they started.
    WorkingDir() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkingDir() { QDir::setCurrent(m_previous); }
    bool isValid() const
    {
        // The current path is compared with the canonical form of the temporary path, so a
        // temporary folder reached through a symbolic link still matches.
        return m_dir.isValid() && QDir::currentPath() == QDir(m_dir.path()).canonicalPath();
    }
    // mkdir fails when the folder already exists, so this can be called once per WorkingDir. The
    // template is written as raw bytes, which lets a test store Latin-1 text.
    static bool makeArchiveFolder(const QByteArray& templateBytes)
    {
        QFile templ(folderName + QStringLiteral("/template.html"));
        return QDir().mkdir(folderName) && templ.open(QIODevice::WriteOnly) &&
               templ.write(templateBytes) == templateBytes.size();
    }
    // A missing file and an empty file both give an empty array.
    static QByteArray read(const QString& name)
    {
        QFile file(folderName + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Lists only regular files, sorted by name. A directory named template.html therefore never
    // appears, which the failure rows rely on.
    static QStringList archiveFiles() { return QDir(folderName).entryList(QDir::Files, QDir::Name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Lowers the largest file size this process may write, for as long as it lives; a write past
// it fails with EFBIG instead of killing the process.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored before the limit is lowered, so an oversized write returns an error
    // instead of stopping the test run. Only the soft limit changes; the hard limit stays as it
    // was, so the old limit can be put back. isSet() stays false if reading or setting the limit
    // failed.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_set = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_previous;
        lower.rlim_cur = bytes;
        m_set = m_set && setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    // Restores the old limit only if it was lowered. SIGXFSZ goes back to its default action, not
    // to any earlier handler.
    ~FileSizeLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    // Not copyable, so exactly one object restores the limit.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_previous{};
    bool m_set = false;
};

// The Freebox value keeps the page's own markup, with HTML entities and the closing strong and p
// tags, not just the number.
QString freeboxLine(const QString& number)
{
    return "Num&eacute;ro de t&eacute;l&eacute;phone Freebox : <strong>" + number + "</strong></p>";
}

// How the DSLAM table begins in an archive: cellpadding=1 and the class attribute are kept, unlike
// the display rewrite.
const QString archiveTable = QStringLiteral(
    "<table width=\"500\" border=0 align=\"center\" cellpadding=1 cellspacing=0 class=\"arial\">"
    "<tr><td>Etat");

} // namespace

void LineTest::dateTexts_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("french");

    // File names use day-month-year with no leading zeros; month names are French, in lower case,
    // with their accents.
    QTest::newRow("new year") << newYear << "1-1-2027.html"
                              << "1 janvier 2027";
    QTest::newRow("december") << QDate(2026, 12, 5) << "5-12-2026.html"
                              << "5 décembre 2026";
    QTest::newRow("february") << QDate(2006, 2, 28) << "28-2-2006.html"
                              << "28 février 2006";
    QTest::newRow("august") << QDate(2005, 8, 15) << "15-8-2005.html"
                            << "15 août 2005";
}

void LineTest::dateTexts()
{
    QFETCH(QDate, date);
    QFETCH(QString, fileName);
    QFETCH(QString, french);
    QCOMPARE(archiveFileName(date), fileName);
    QCOMPARE(frenchDate(date), french);
}

void LineTest::archiveValues_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("expected"); // the nine page values, then the date
    QTest::addColumn<QStringList>("detailsHas");

    const QString fb = QStringLiteral("Freebox dégroupée");
    const QString date = QStringLiteral("1 janvier 2027");
    // The archive keeps the provider's G-DMT cells as they are.
    const QString gdmt =
        QStringLiteral("<td>Requested bitrate too high for G-DMT lite</td>\n\t<td colspan=2");

    QTest::newRow("unbundled") << "degroupe.html"
                                                     << QStringList{"0145678912",
                                                                    fb,
                                                                    "BOB75",
                                                                    "1850 mètres",
                                                                    "24.5 dB",
                                                                    "82.67.145.12/32",
                                                                    "dupont.hd.free.fr",
                                                                    freeboxLine("0950123456"),
                                                                    "",
                                                                    date}
                                                     << QStringList{archiveTable, gdmt, "</table>"};
    QTest::newRow("offer sentence in capitals") << "majuscules.html"
                                                << QStringList{"0493445566",
                                                               fb,
                                                               "NCE06",
                                                               "1330 mètres",
                                                               "18.5 dB",
                                                               "82.251.77.123/32",
                                                               "rossi.hd.free.fr",
                                                               freeboxLine("0953456789"),
                                                               "",
                                                               date}
                                                << QStringList{archiveTable};
    // With no offer sentence on the page, $offer is left as it stands. A page cut inside the offer
    // (the last row) gives an empty offer instead.
    QTest::newRow("no offer sentence keeps $offer") << "sansphrase.html"
                                                    << QStringList{"0561778899",
                                                                   "$offer",
                                                                   "TLS31",
                                                                   "2050 mètres",
                                                                   "27.5 dB",
                                                                   "82.234.56.78/32",
                                                                   "martin.hd.free.fr",
                                                                   freeboxLine("0954567890"),
                                                                   "",
                                                                   date}
                                                    << QStringList{};
    // A line still being connected has no Freebox number and no details table, so both fields are
    // empty.
    QTest::newRow("line being connected")
        << "futurdegroupe.html"
        << QStringList{"0556781234",        "ADSL Max", "BDX33", "1420 mètres", "19.0 dB", "88.168.44.9/32",
                       "garcia.hd.free.fr", "",         "",      date}
        << QStringList{};
    QTest::newRow("short address, one-digit mask") << "ip_courte.html"
                                                    << QStringList{"0299887766",
                                                                   fb,
                                                                   "RNS35",
                                                                   "760 mètres",
                                                                   "11.0 dB",
                                                                   "88.1.2.3/8",
                                                                   "le-gall.hd.free.fr",
                                                                   freeboxLine("0955678901"),
                                                                   "",
                                                                   date}
                                                    << QStringList{archiveTable};
    // With no fixed IP, the address field holds the page's sentence saying so, and the DNS name is
    // the one found after the first <=>.
    QTest::newRow("no fixed IP, DNS after <=>") << "sansip.html"
                                                << QStringList{"0478123456",
                                                               fb,
                                                               "LYO69",
                                                               "980 mètres",
                                                               "14.5 dB",
                                                               "Vous ne disposez pas d'une IP fixe",
                                                               "88-160-4-21.dsl.free.fr",
                                                               freeboxLine("0951234567"),
                                                               "",
                                                               date}
                                                << QStringList{archiveTable};
    QTest::newRow("no DNS, table from 23") << "sansdns.html" << QStringList{"0320456789",
                                                                            fb,
                                                                            "LIL59",
                                                                            "2210 mètres",
                                                                            "30.0 dB",
                                                                            "82.238.90.14/32",
                                                                            "Pas de personnalisation DNS",
                                                                            "",
                                                                            "",
                                                                            date}
                                           << QStringList{archiveTable};
    QTest::newRow("Sagem unbundled") << "sansfreebox.html"
                                     << QStringList{"0298765432",
                                                    "Sagem dégroupé",
                                                    "QMP29",
                                                    "3120 mètres",
                                                    "41.0 dB",
                                                    "82.230.17.201/32",
                                                    "kerbrat.hd.free.fr",
                                                    "",
                                                    "",
                                                    date}
                                     << QStringList{archiveTable, "<td align=right>4512</td>"};
    QTest::newRow("page cut inside the offer")
        << "tronque.html" << QStringList{"0145678912",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "Vous ne disposez pas d'une IP fixe",
                                         "Pas de personnalisation DNS",
                                         "",
                                         "",
                                         date}
        << QStringList{};
}

void LineTest::archiveValues()
{
    QFETCH(QString, page);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, detailsHas);

    // Filling allPlaceholders yields nine page values and the date, separated by '|'. Field 8 is
    // the details table, which is checked by fragments rather than compared whole.
    const std::optional<QString> text = fillArchiveTemplate(fixture(page), allPlaceholders, newYear);
    QVERIFY(text);
    const QStringList parts = text->split(QLatin1Char('|'));
    QCOMPARE(parts.size(), 10);
    for (int i = 0; i < parts.size(); ++i) {
        if (i != 8)
            QCOMPARE(parts[i], expected[i]);
    }
    const QString details = parts[8];
    // The details are expected to be empty exactly in the rows that list no fragments.
    QCOMPARE(details.isEmpty(), detailsHas.isEmpty());
    for (const QString& part : detailsHas)
        QVERIFY2(details.contains(part), qPrintable(part));
    // No row's details may keep cellpadding=0 or a caption.
    QVERIFY(!details.contains(QStringLiteral("cellpadding=0")));
    QVERIFY(!details.contains(QStringLiteral("caption")));
}

void LineTest::archiveTemplate_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("expected");

    QTest::newRow("placeholder twice") << "<p>$NRA, encore $NRA</p>"
                                       << "<p>BOB75, encore BOB75</p>";
    QTest::newRow("no placeholder") << "<html><body>Relevé sans champ</body></html>"
                                    << "<html><body>Relevé sans champ</body></html>";
    QTest::newRow("empty template") << ""
                                    << "";
    // Placeholders are matched case-sensitively: $nra and $Date stay as written, and only $date is
    // filled.
    QTest::newRow("letter case of placeholders matters") << "$nra $Date $date"
                                                         << "$nra $Date 1 janvier 2027";
}

void LineTest::archiveTemplate()
{
    QFETCH(QString, templ);
    QFETCH(QString, expected);
    const std::optional<QString> text =
        fillArchiveTemplate(fixture(QStringLiteral("degroupe.html")), templ, newYear);
    QVERIFY(text);
    QCOMPARE(*text, expected);
}

// A page value that looks like a placeholder is copied as text: filling it again would let a
// small page grow without bound.
void LineTest::archiveValuesStayText()
{
    // Worked example: with the NRA changed to "$length$NRA$date", the output holds that text
    // verbatim where $NRA was, while the template's own $date is still filled. So substitution
    // makes one pass over the template only.
    QString page = fixture(QStringLiteral("degroupe.html"));
    QVERIFY(page.contains(QStringLiteral("BOB75")));
    page.replace(QStringLiteral("BOB75"), QStringLiteral("$length$NRA$date"));
    const std::optional<QString> text = fillArchiveTemplate(page, QStringLiteral("[$NRA] [$date]"), newYear);
    QVERIFY(text);
    QCOMPARE(*text, QStringLiteral("[$length$NRA$date] [1 janvier 2027]"));
}

void LineTest::archiveWithoutTelephone()
{
    // A page without the telephone marker yields no filled text at all.
    QVERIFY(!fillArchiveTemplate(fixture(QStringLiteral("sanstel.html")), allPlaceholders, newYear));
}

// The template's Latin-1 bytes pass through unchanged, and the page values and date are written
// back in Latin-1: é and è become the single bytes 0xe9 and 0xe8.
void LineTest::saveArchiveLatin1()
{
    WorkingDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WorkingDir::makeArchiveFolder(
        "<html><meta charset=\"iso-8859-1\"><h1>Caract\xe9ristiques du $date</h1>"
        "<p>$length, $attenuation</p></html>"));
    saveArchive(fixture(QStringLiteral("degroupe.html")), QDate(2026, 12, 5));
    QCOMPARE(WorkingDir::archiveFiles(), (QStringList{"5-12-2026.html", "template.html"}));
    QCOMPARE(WorkingDir::read(QStringLiteral("5-12-2026.html")),
             QByteArray("<html><meta charset=\"iso-8859-1\"><h1>Caract\xe9ristiques du 5 d\xe9"
                        "cembre 2026</h1><p>1850 m\xe8tres, 24.5 dB</p></html>"));
}

// A second save on the same day replaces that day's file with the new page's values. Other days'
// files are left alone, and no extra files appear.
void LineTest::saveArchiveSameDay()
{
    WorkingDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WorkingDir::makeArchiveFolder("$tel_number $date"));
    QFile older(folderName + QStringLiteral("/31-12-2026.html"));
    QVERIFY(older.open(QIODevice::WriteOnly) && older.write("hier") == 4);
    older.close();

    saveArchive(fixture(QStringLiteral("degroupe.html")), newYear);
    QCOMPARE(WorkingDir::read(QStringLiteral("1-1-2027.html")), QByteArray("0145678912 1 janvier 2027"));
    saveArchive(fixture(QStringLiteral("sansfreebox.html")), newYear);
    QCOMPARE(WorkingDir::read(QStringLiteral("1-1-2027.html")), QByteArray("0298765432 1 janvier 2027"));
    QCOMPARE(WorkingDir::read(QStringLiteral("31-12-2026.html")), QByteArray("hier"));
    QCOMPARE(WorkingDir::archiveFiles(), (QStringList{"1-1-2027.html", "31-12-2026.html", "template.html"}));
}

// The day's earlier archive is replaced only by a whole new one: whatever fails on the way
// leaves it as it was, and no half-written file beside it.
void LineTest::saveArchiveFailureKeepsToday_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("templ"); // "missing", "folder", or the template's text
    QTest::addColumn<bool>("limitFileSize");

    QTest::newRow("page without the telephone marker") << "sanstel.html"
                                                       << "$tel_number" << false;
    QTest::newRow("template missing") << "degroupe.html"
                                      << "missing" << false;
    QTest::newRow("template unreadable") << "degroupe.html"
                                         << "folder" << false;
    // The template alone passes 4096 bytes, so the filled archive must overrun the 1024-byte limit
    // and its write must fail.
    QTest::newRow("write fails") << "degroupe.html" << QString(4096, QLatin1Char('x')) + "$tel_number"
                                 << true;
}

void LineTest::saveArchiveFailureKeepsToday()
{
    QFETCH(QString, page);
    QFETCH(QString, templ);
    QFETCH(bool, limitFileSize);
    WorkingDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WorkingDir::makeArchiveFolder("<p>$tel_number $NRA $date</p>"));
    // A successful first save creates the archive that every failure below must leave byte for
    // byte.
    saveArchive(fixture(QStringLiteral("degroupe.html")), newYear);
    const QByteArray earlier = WorkingDir::read(QStringLiteral("1-1-2027.html"));
    QCOMPARE(earlier, QByteArray("<p>0145678912 BOB75 1 janvier 2027</p>"));

    QFile templateFile(folderName + QStringLiteral("/template.html"));
    QVERIFY(templateFile.remove());
    // template.html is expected in the final listing only when it is a regular file; a directory
    // of that name is not listed.
    QStringList files{"1-1-2027.html"};
    if (templ == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(templateFile.fileName()));
    } else if (templ != QLatin1String("missing")) {
        QVERIFY(templateFile.open(QIODevice::WriteOnly));
        QCOMPARE(templateFile.write(templ.toLatin1()), templ.size());
        templateFile.close();
        files << QStringLiteral("template.html");
    }
    // The warning is expected only when no template can be opened. A page without the marker or a
    // failed write must not log it.
    if (templ == QLatin1String("missing") || templ == QLatin1String("folder"))
        QTest::ignoreMessage(QtWarningMsg, "AutoArchiver : impossible d'ouvrir le fichier modèle");

    {
        // No file of ours may grow past 1 KiB while the archive is written.
        std::optional<FileSizeLimit> limit;
        // The limit lives only in this block, so the reads and comparisons below run with the
        // normal limit again.
        if (limitFileSize) {
            limit.emplace(1024);
            QVERIFY(limit->isSet());
        }
        saveArchive(fixture(page), newYear);
    }
    // The earlier archive is unchanged, and no partly written or temporary file sits beside it.
    QCOMPARE(WorkingDir::read(QStringLiteral("1-1-2027.html")), earlier);
    QCOMPARE(WorkingDir::archiveFiles(), files);
}

void LineTest::saveArchiveWithoutTemplate_data()
{
    QTest::addColumn<bool>("makeFolder");
    QTest::addColumn<bool>("templateIsFolder");

    QTest::newRow("no archive folder") << false << false;
    QTest::newRow("folder without template") << true << false;
    QTest::newRow("template unreadable") << true << true;
}

void LineTest::saveArchiveWithoutTemplate()
{
    QFETCH(bool, makeFolder);
    QFETCH(bool, templateIsFolder);
    WorkingDir dir;
    QVERIFY(dir.isValid());
    if (makeFolder)
        QVERIFY(QDir().mkdir(folderName));
    if (templateIsFolder)
        QVERIFY(QDir().mkdir(folderName + QStringLiteral("/template.html")));

    QTest::ignoreMessage(QtWarningMsg, "AutoArchiver : impossible d'ouvrir le fichier modèle");
    saveArchive(fixture(QStringLiteral("degroupe.html")), newYear);
    QVERIFY(!QFile::exists(folderName + QStringLiteral("/1-1-2027.html")));
    // A failed save must not create the archive folder when it was absent, nor remove it when it
    // was there.
    QCOMPARE(QDir().exists(folderName), makeFolder);
}
