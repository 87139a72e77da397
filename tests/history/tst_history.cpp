/*
 * Unit tests for the history layer. Each test opens its own store in a temporary folder, so no
 * state passes between test functions. Readings are written with record and recordRate, then read
 * back newest first. Line pages and saved archives are parsed into LineReading values and compared
 * field by field. HistoryView helpers turn readings into table cells, chart points and CSV bytes.
 * Each _data function feeds rows through QFETCH, so its test runs once per row.
 */
#include "tst_history.h"

#include "history/historyview.h"
#include "historysamples.h"
#include "line/featurespage.h"

#include <QSignalSpy>

// Registering LineReading lets QTest::addColumn<LineReading> and QFETCH carry whole readings
// through data rows.
Q_DECLARE_METATYPE(LineReading)

using namespace HistorySamples;

namespace {

// Compares field by field so that a failure names the exact field. Optional fields compare as
// std::optional, so an empty value differs from zero.
void compareReadings(const LineReading& actual, const LineReading& expected)
{
    QCOMPARE(actual.time, expected.time);
    QCOMPARE(actual.offer, expected.offer);
    QCOMPARE(actual.lengthMeters, expected.lengthMeters);
    QCOMPARE(actual.attenuationDb, expected.attenuationDb);
    QCOMPARE(actual.syncState, expected.syncState);
    QCOMPARE(actual.downKbits, expected.downKbits);
    QCOMPARE(actual.upKbits, expected.upKbits);
    QCOMPARE(actual.noiseMarginDb, expected.noiseMarginDb);
}

// Fixture pages are decoded as Latin-1, one character per byte. A missing fixture aborts the whole
// run with qFatal instead of failing one row.
QString readLatin1(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return QString::fromLatin1(file.readAll());
}

} // namespace

void HistoryTest::initTestCase()
{
    // Checked once before any test, with the path in the failure message, because archiveReading
    // passes the template's text to readArchive.
    QVERIFY2(QFile::exists(templatePath()), qPrintable(templatePath()));
}

void HistoryTest::storeRoundTrip_data()
{
    QTest::addColumn<LineReading>("reading");
    QTest::newRow("every value") << reading(noon, 8128, 1024, 6.5, 24.5);
    // Leaves the three DSLAM-table values empty, to check that empty optionals come back empty and
    // not as zero.
    QTest::newRow("no DSLAM table") << reading(noon, std::nullopt, std::nullopt, std::nullopt, 36.5);
    LineReading bare;
    bare.time = noon;
    QTest::newRow("nothing but the time") << bare;
    // The opposite case: zeros must come back as present zeros, not as missing values.
    QTest::newRow("zero is a value") << reading(noon, 0, 0, 0.0, 0.0);
}

void HistoryTest::storeRoundTrip()
{
    QFETCH(LineReading, reading);
    QTemporaryDir dir;
    // The file sits in a subfolder that does not exist yet, so opening the store must create that
    // folder.
    const QString path = dir.filePath(QStringLiteral("Tavlin/history.sqlite"));
    {
        HistoryStore store(path);
        store.record(reading);
    }
    HistoryStore again(path);
    const QVector<LineReading> readings = again.readings();
    QCOMPARE(readings.size(), 1);
    compareReadings(readings.first(), reading);
}

void HistoryTest::rateRoundTrip()
{
    QTemporaryDir dir;
    HistoryStore store(dir.filePath(QStringLiteral("history.sqlite")));
    // Rates are recorded out of time order. The checks below expect rates() newest first: +2 days,
    // then noon, then -3 days.
    store.recordRate({noon, 3904, 488});
    store.recordRate({noon.addDays(-3), 792, 99});
    store.recordRate({noon.addDays(2), 8000, 1000});
    const QVector<RateReading> rates = store.rates();
    QCOMPARE(rates.size(), 3);
    QCOMPARE(rates.at(0).time, noon.addDays(2));
    QCOMPARE(rates.at(1).kiloBits, qint64(3904));
    QCOMPARE(rates.at(1).kiloBytes, qint64(488));
    QCOMPARE(rates.at(2).time, noon.addDays(-3));
}

void HistoryTest::storeOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("share/Tavlin/history.sqlite"));
    HistoryStore store(path);
    store.record(reading(noon, 8128, 1024, 6.5, 24.5));
    // Masking with 0x0077 keeps only the group and other permission bits. An empty result means
    // only the owner has access to the file and, on the next line, to its folder.
    QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFile::permissions(QFileInfo(path).absolutePath()) & 0x0077, QFileDevice::Permissions());
}

void HistoryTest::damagedStoreSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    // A QVERIFY failure here ends the data setup, so no row runs without its damaged fixture.
    QFile damaged(fixturePath(QStringLiteral("history/damaged.sqlite")));
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    QTest::newRow("damaged pages") << damaged.readAll();
    QTest::newRow("not a database")
        << QByteArray("Ceci n'est pas une base SQLite, mais un texte assez long.\n").repeated(40);
    // Both cuts take the same 200-reading store bytes: one ends inside the first 60 bytes, the
    // other halfway through.
    const QByteArray whole = storedHistory(200);
    QTest::newRow("cut inside its header") << whole.left(60);
    QTest::newRow("cut after its first pages") << whole.left(whole.size() / 2);
}

void HistoryTest::damagedStoreSetAside()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // The damaged bytes are on disk before the store opens them. The two records must end up as
    // the only readings, so nothing from the damaged file is read in.
    HistoryStore store(path);
    QSignalSpy aside(&store, &HistoryStore::setAside);
    store.record(reading(noon, 8128, 1024, 6.5, 24.5));
    store.record(reading(noon.addDays(1), 8000, 1024, 6.0, 24.5));
    QCOMPARE(store.readings().size(), 2);
    QCOMPARE(aside.size(), 1); // said once, however often the store is used

    // The setAside signal's first argument is the moved file's new path. It must sit in the same
    // folder, be named history-….sqlite, and hold exactly the bytes written above.
    const QString asideName = aside.first().first().toString();
    QVERIFY(asideName.startsWith(dir.filePath(QStringLiteral("history-"))));
    QVERIFY(asideName.endsWith(QStringLiteral(".sqlite")));
    QFile kept(asideName);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
}

void HistoryTest::pageReading_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<LineReading>("expected");
    QTest::newRow("unbundled, DSLAM table")
        << QStringLiteral("degroupe.html") << reading(noon, 8128, 1024, 6.5, 24.5);
    // Expected reading for the page without a DSLAM table: the three table values stay empty,
    // while offer, length and sync state take what that page shows.
    LineReading narrow = reading(noon, std::nullopt, std::nullopt, std::nullopt, 36.5);
    narrow.offer = QStringLiteral("ADSL 2048k non dégroupé");
    narrow.lengthMeters = 2740;
    narrow.syncState.clear();
    QTest::newRow("not unbundled, no table") << QStringLiteral("nondegroupe.html") << narrow;
}

void HistoryTest::pageReading()
{
    QFETCH(QString, fixture);
    QFETCH(LineReading, expected);
    const LineFeatures features =
        extractLineFeatures(readLatin1(fixturePath(QStringLiteral("line/") + fixture)));
    // Checked first so that a page the extractor did not recognize fails here, not as a list of
    // field mismatches.
    QVERIFY(features.telephoneFound);
    // lineReading stamps the features with the time given, noon here, so the time field compares
    // equal.
    compareReadings(lineReading(features, noon), expected);
}

void HistoryTest::archiveReading_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<LineReading>("expected");
    QTest::newRow("today's template")
        << QStringLiteral("5-12-2026.html") << true << reading(noon, 8128, 1024, 6.5, 24.5);
    LineReading noOffer =
        reading(QDateTime(QDate(2026, 3, 1), QTime(12, 0)), std::nullopt, std::nullopt, std::nullopt, 51.0);
    noOffer.offer.clear();
    noOffer.syncState.clear();
    noOffer.lengthMeters = 3120;
    QTest::newRow("no offer sentence, no table") << QStringLiteral("1-3-2026.html") << true << noOffer;
    LineReading partial =
        reading(QDateTime(QDate(2026, 3, 2), QTime(12, 0)), std::nullopt, 640, 3.0, std::nullopt);
    partial.lengthMeters.reset();
    partial.syncState = QStringLiteral("non synchronisé");
    QTest::newRow("rows missing, decimal comma") << QStringLiteral("2-3-2026.html") << true << partial;
    // Rows that must not parse carry an empty LineReading that is never compared.
    QTest::newRow("page saved by hand") << QStringLiteral("3-3-2026.html") << false << LineReading();
    QTest::newRow("cut off") << QStringLiteral("4-3-2026.html") << false << LineReading();
}

void HistoryTest::archiveReading()
{
    QFETCH(QString, name);
    QFETCH(bool, parses);
    QFETCH(LineReading, expected);
    const std::optional<LineReading> r =
        readArchive(readLatin1(fixturePath(QStringLiteral("history/") + name)), readLatin1(templatePath()),
                    *archiveDate(name));
    QCOMPARE(r.has_value(), parses);
    if (parses)
        compareReadings(*r, expected);
}

void HistoryTest::importOnce()
{
    QTemporaryDir dir;
    const QString working = dir.filePath(QStringLiteral("Caractéristiques de ligne"));
    const QString documents = dir.filePath(QStringLiteral("Documents/Caractéristiques de ligne"));
    // Counts below: 1-3, 2-3 and 5-12 give the 3 added readings. 3-3 and 4-3 fail to parse, giving
    // the 2 skipped. The second 2-3 and notes.html count as neither. With the reading recorded
    // first, the store holds 4.
    makeArchiveFolder(working, {QStringLiteral("1-3-2026.html"), QStringLiteral("2-3-2026.html"),
                                QStringLiteral("3-3-2026.html"), QStringLiteral("notes.html")});
    // The same day in both places, and a cut-off file, from the documents folder.
    makeArchiveFolder(documents, {QStringLiteral("2-3-2026.html"), QStringLiteral("4-3-2026.html"),
                                  QStringLiteral("5-12-2026.html")});

    HistoryStore store(dir.filePath(QStringLiteral("history.sqlite")));
    store.record(reading(noon.addDays(1), 8128, 1024, 6.5, 24.5));
    const ArchiveImport first = importArchives(store, {working, documents}, archiveFormat);
    QCOMPARE(first.added, 3);
    QCOMPARE(first.skipped, 2);
    QCOMPARE(store.readings().size(), 4);
    // last() is the oldest reading, since readings come newest first.
    QCOMPARE(store.readings().last().time, QDateTime(QDate(2026, 3, 1), QTime(12, 0)));

    // A second pass over the same folders adds nothing, because those days are already stored.
    const ArchiveImport again = importArchives(store, {working, documents}, archiveFormat);
    QCOMPARE(again.added, 0);
    QCOMPARE(store.readings().size(), 4);

    // Once done, the archives written later are the program's own readings: never again.
    QVERIFY(!store.archivesImported());
    // importArchivesOnce sets the archivesImported flag. After that, an archive copied in later
    // under a new date adds no reading.
    importArchivesOnce(store, {working}, archiveFormat);
    QVERIFY(store.archivesImported());
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("history/5-12-2026.html")),
                        working + QStringLiteral("/6-12-2026.html")));
    QCOMPARE(importArchivesOnce(store, {working}, archiveFormat).added, 0);
    QCOMPARE(store.readings().size(), 4);
}

void HistoryTest::tableCells_data()
{
    QTest::addColumn<LineReading>("reading");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("every value") << reading(noon, 8128, 1024, 6.5, 24.5)
                                 << QStringList{"05/12/2026", "8128", "1024", "6,5", "24,5"};
    QTest::newRow("missing values are empty")
        << reading(QDateTime(QDate(2027, 1, 1), QTime(0, 5)), std::nullopt, 640, std::nullopt, 51.0)
        << QStringList{"01/01/2027", "", "640", "", "51,0"};
    QTest::newRow("zero is shown") << reading(noon, 0, 0, 0.0, 0.0)
                                   << QStringList{"05/12/2026", "0", "0", "0,0", "0,0"};
}

void HistoryTest::tableCells()
{
    QFETCH(LineReading, reading);
    QFETCH(QStringList, cells);
    QCOMPARE(HistoryView::readingHeaders(),
             QStringList({"Date", "Débit descendant (kbit/s)", "Débit montant (kbit/s)",
                          "Marge de bruit (dB)", "Affaiblissement (dB)"}));
    // The loop walks the expected cells only, so each row must list one cell per header to check
    // every column.
    for (int column = 0; column < cells.size(); ++column)
        QCOMPARE(HistoryView::readingCell(reading, column), cells.at(column));
}

void HistoryTest::chartSeries_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("downPoints");
    QTest::addColumn<int>("marginPoints");
    // Readings at noon, -20 days, -6 months and -3 years, with noon's margin empty. Month keeps 2
    // down points and 1 margin point, Year 3 and 2, All 4 and 3.
    QTest::newRow("month") << int(HistoryView::Range::Month) << 2 << 1;
    QTest::newRow("year") << int(HistoryView::Range::Year) << 3 << 2;
    QTest::newRow("everything") << int(HistoryView::Range::All) << 4 << 3;
}

void HistoryTest::chartSeries()
{
    QFETCH(int, range);
    QFETCH(int, downPoints);
    QFETCH(int, marginPoints);
    // Newest first, as the store gives them.
    const QVector<LineReading> readings = {
        reading(noon, 8128, 1024, std::nullopt, 24.5),
        reading(noon.addDays(-20), 7000, 1024, 6.5, 24.5),
        reading(noon.addMonths(-6), 4000, 800, 3.0, 24.5),
        reading(noon.addYears(-3), 8128, std::nullopt, 6.5, 24.5),
    };
    const HistoryView::LineSeries series =
        HistoryView::lineSeries(readings, HistoryView::rangeStart(HistoryView::Range(range), noon));
    QCOMPARE(series.down.size(), downPoints);
    QCOMPARE(series.margin.size(), marginPoints);
    // Oldest first, at each reading's time.
    QCOMPARE(series.down.last(), QPointF(double(noon.toMSecsSinceEpoch()), 8128));
    for (int i = 1; i < series.down.size(); ++i)
        QVERIFY(series.down.at(i - 1).x() < series.down.at(i).x());
    // Up points equal down points, except in All, where the three-year-old reading has no up
    // value.
    QCOMPARE(series.up.size(), range == int(HistoryView::Range::All) ? 3 : downPoints);
}

void HistoryTest::csvBytes()
{
    LineReading quoted = reading(QDateTime(QDate(2026, 3, 1), QTime(8, 30)), std::nullopt, 640, 3.0, 51.0);
    quoted.offer = QStringLiteral("Offre \"spéciale\"; test");
    const QVector<LineReading> readings = {reading(noon, 8128, 1024, 6.5, 24.5), quoted};
    // UTF-8 byte order mark, ';' separators and CR LF line ends. Rows come out oldest first, the
    // reverse of the order given. The offer holding quotes and ';' is wrapped in quotes, with
    // inner quotes doubled. An empty down rate gives an empty field. 51.0 and 3.0 lose their
    // trailing zero, while 24.5 becomes "24,5".
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Date;Heure;Offre;Longueur (m);Affaiblissement (dB);Synchronisation;D\xC3\xA9"
                                "bit descendant (kbit/s);"
                                "D\xC3\xA9"
                                "bit montant (kbit/s);Marge de bruit (dB)\r\n"
                                "01/03/2026;08:30;\"Offre \"\"sp\xC3\xA9"
                                "ciale\"\"; test\";1850;51;synchronis\xC3\xA9;;640;3\r\n"
                                "05/12/2026;12:00;Freebox d\xC3\xA9group\xC3\xA9"
                                "e;1850;24,5;synchronis\xC3\xA9;8128;1024;6,5\r\n";
    QCOMPARE(HistoryView::readingsCsv(readings), expected);
}

// Runs without a GUI application, since these tests create no widgets.
QTEST_GUILESS_MAIN(HistoryTest)

#include "moc_tst_history.cpp"
