/*
 * Checks the rate window and the pieces it relies on. Data-driven rows test RateFigures' pure
 * functions and ProviderSim's file and pacing, then window cases drive the real window against the
 * shared simulator m_sim. init starts m_sim once, resets its pacing and recorded requests, points
 * the proxy at it and installs readStopwatch as the window's clock. startTest stores a duration
 * that the next clock reading adds, so each measured rate is chosen by the test: 41000 ms gives 99
 * Ko/s and 792 kbit/s. Failure cases swap the proxy for a closed port, a RawServer with a scripted
 * reply, or a HeldServer.
 */
#include "common/testsupport.h"
#include "heldserver.h"
#include "net/rawserver.h"
#include "providersim.h"
#include "ratetest/latencyprobe.h"
#include "ratetest/ratefigures.h"
#include "ratetest/rateformimpl.h"
#include "simclient.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "widgets/windowopener.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <limits>

namespace {
// Milliseconds every QTRY wait allows before failing.
const int Timeout = 10000;
const QByteArray RateHost = TAVLIN_RATE_HOST;
const QByteArray WebHost = TAVLIN_WEB_HOST;

// The rate window's stopwatch reads this; a test's duration is added at the first reading after
// its start, which is the download's start, however long the latency took before it.
qint64 now = 0;
// Set by startTest and used up by the next reading, so later readings see no time pass.
qint64 pendingMs = 0;
// Returns the current time and then advances it: after startTest(41000) the first reading gives 0
// and the next gives 41000, a difference of 41000 ms.
qint64 readStopwatch()
{
    const qint64 read = now;
    now += pendingMs;
    pendingMs = 0;
    return read;
}

// Every width the progress bar takes, in order.
class WidthLog : public QObject
{
public:
    // The filter sees the bar's resize events before the bar handles them.
    explicit WidthLog(QWidget* bar) { bar->installEventFilter(this); }
    QList<int> widths;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            widths << static_cast<QResizeEvent*>(event)->size().width();
        // Returning false lets the resize reach the bar as usual.
        return false;
    }
};

// A port nobody listens on.
quint16 closedPort()
{
    // The server closes when it goes out of scope, leaving the port it was given without a
    // listener.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
} // namespace

class RateTest : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
    void figures_data();
    void figures();
    void progressWidths_data();
    void progressWidths();
    void wholeTestFile_data();
    void wholeTestFile();
    void lineComparison_data();
    void lineComparison();
    void latencyGrades_data();
    void latencyGrades();
    void latencyTexts_data();
    void latencyTexts();
    void medians_data();
    void medians();

    void testFile();
    void pacedResponses_data();
    void pacedResponses();

    void init();
    void cleanup();
    void windowAtRest();
    void repeatedTests();
    void progressFollowsDownload();
    void failureClosesWindow();
    void failureOnSecondTestAlertsOnce();
    void onlyTheTestFileIsRated_data();
    void onlyTheTestFileIsRated();
    void measureAgainstLine_data();
    void measureAgainstLine();
    void latencyRefusedUnderLoad();

private:
    RateFormImpl* openWindow();
    void startTest(RateFormImpl* window, qint64 elapsedMs);

    // Shared by every window case; init starts it listening once and resets it before each case.
    ProviderSim m_sim;
};

void RateTest::verdicts_data()
{
    QTest::addColumn<int>("kiloBytesPerSecond");
    QTest::addColumn<QString>("verdict");

    const QString modem = QStringLiteral("Débit comparable à l'offre Free 56 k.");
    const QString k128 = QStringLiteral("Débit comparable à l'offre 128k Wanadoo.");
    const QString k512 = QStringLiteral("Débit comparable à l'offre Free ADSL 512.");
    const QString k1024 = QStringLiteral("Débit équivalent à l'offre Free ADSL 1024.");
    const QString m2 = QStringLiteral("Débit équivalent à l'offre Free ADSL 2 Mbits.");
    const QString tv = QStringLiteral("Débit comparable à l'offre Free ADSL TV.");
    const QString top = QStringLiteral("Débit exceptionnel avec l'offre Free ADSL TV.");
    // Rows sit on both sides of each boundary, 9 and 10, 15 and 16, 69 and 70, 129 and 130, 259
    // and 260, 579 and 580, so an off-by-one in any threshold fails a row.
    QTest::newRow("0") << 0 << modem;
    QTest::newRow("9") << 9 << modem;
    QTest::newRow("10") << 10 << k128;
    QTest::newRow("15") << 15 << k128;
    QTest::newRow("16") << 16 << k512;
    QTest::newRow("69") << 69 << k512;
    QTest::newRow("70") << 70 << k1024;
    QTest::newRow("129") << 129 << k1024;
    QTest::newRow("130") << 130 << m2;
    QTest::newRow("259") << 259 << m2;
    QTest::newRow("260") << 260 << tv;
    QTest::newRow("579") << 579 << tv;
    QTest::newRow("580") << 580 << top;
    // 100,000,000 bit/s divided by 8 and by 1024 gives 12207 Ko/s.
    QTest::newRow("100 Mbit/s") << 12207 << top;
}

void RateTest::verdicts()
{
    QFETCH(int, kiloBytesPerSecond);
    QFETCH(QString, verdict);
    QCOMPARE(RateFigures::verdict(kiloBytesPerSecond), verdict);
}

void RateTest::figures_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("kiloBytesPerSecond");
    QTest::addColumn<qint64>("kiloBitsPerSecond");

    // The rows fit Ko/s = 4096 * 1000 / elapsed ms, truncated, and kbit/s = Ko/s * 8: 4096000 /
    // 41000 = 99.9 gives 99, then 792.
    QTest::newRow("41 s") << qint64(41000) << qint64(99) << qint64(792);
    QTest::newRow("41.9 s, not rounded to whole seconds") << qint64(41900) << qint64(97) << qint64(776);
    QTest::newRow("1.5 s, not doubled") << qint64(1500) << qint64(2730) << qint64(21840);
    QTest::newRow("under a second") << qint64(250) << qint64(16384) << qint64(131072);
    // 0 ms is taken as 1 ms, so 4096 * 1000 / 1 = 4096000.
    QTest::newRow("0 ms counts as 1 ms") << qint64(0) << qint64(4096000) << qint64(32768000);
    QTest::newRow("4096 s") << qint64(4096000) << qint64(1) << qint64(8);
    QTest::newRow("over 4096 s") << qint64(4200000) << qint64(0) << qint64(0);
}

void RateTest::figures()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, kiloBytesPerSecond);
    QFETCH(qint64, kiloBitsPerSecond);

    const RateFigures::Rate rate = RateFigures::rateFor(elapsedMs);
    QCOMPARE(rate.kiloBytesPerSecond, kiloBytesPerSecond);
    QCOMPARE(rate.kiloBitsPerSecond, kiloBitsPerSecond);
    QCOMPARE(RateFigures::resultText(rate),
             QStringLiteral("Vitesse moyenne de téléchargement de votre connexion ADSL : <BR>%1 kbit/s, "
                            "soit %2 Ko/s.")
                 .arg(kiloBitsPerSecond)
                 .arg(kiloBytesPerSecond));
}

void RateTest::progressWidths_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("width");

    // Full width is 353 and widths are truncated: half gives 176.5, so 176, and one byte short
    // gives 352.99, so 352; an unknown total gives 0 and an overrun stays at 353.
    const qint64 file = 4096 * 1024;
    QTest::newRow("nothing yet") << qint64(0) << file << 0;
    QTest::newRow("half") << file / 2 << file << 176;
    QTest::newRow("all") << file << file << 353;
    QTest::newRow("one byte short of all") << file - 1 << file << 352;
    QTest::newRow("unknown total") << qint64(1000) << qint64(0) << 0;
    QTest::newRow("more than announced") << file + 10 << file << 353;
}

void RateTest::progressWidths()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(int, width);
    QCOMPARE(RateFigures::progressWidth(done, total), width);
}

void RateTest::wholeTestFile_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<bool>("whole");

    const qint64 file = 4096 * 1024;
    // Per these rows, only status 200 counts, with received equal to announced, or, with no
    // announced length (-1), received equal to the full file.
    QTest::newRow("the test file") << 200 << file << file << true;
    QTest::newRow("unannounced, all of it") << 200 << qint64(-1) << file << true;
    QTest::newRow("unannounced, cut short") << 200 << qint64(-1) << file - 1 << false;
    QTest::newRow("unannounced, empty") << 200 << qint64(-1) << qint64(0) << false;
    QTest::newRow("another length announced and received") << 200 << qint64(1000) << qint64(1000) << true;
    QTest::newRow("not found") << 404 << qint64(9) << qint64(9) << false;
    QTest::newRow("server error as large as the file") << 500 << file << file << false;
    QTest::newRow("portal's redirect") << 302 << qint64(0) << qint64(0) << false;
    QTest::newRow("no content") << 204 << qint64(-1) << qint64(0) << false;
}

void RateTest::wholeTestFile()
{
    QFETCH(int, status);
    QFETCH(qint64, announced);
    QFETCH(qint64, received);
    QFETCH(bool, whole);
    QCOMPARE(RateFigures::isWholeTestFile(status, announced, received), whole);
}

void RateTest::lineComparison_data()
{
    QTest::addColumn<int>("downKbits"); // -1: no reading
    QTest::addColumn<qint64>("measured");
    QTest::addColumn<QString>("figures");
    QTest::addColumn<QString>("verdict");

    const QString line = QStringLiteral("La ligne est la limite.");
    const QString elsewhere = QStringLiteral(
        "Le débit est limité ailleurs que sur la ligne (réseau du fournisseur ou du domicile).");
    const auto figures = [](int capacity, int measured, int percent) {
        return QStringLiteral("Capacité de la ligne : %1 Ko/s — mesuré %2 Ko/s (%3 %)")
            .arg(capacity)
            .arg(measured)
            .arg(percent);
    };
    // With no reading, or a rate at or below 0, or a capacity under 1 Ko/s, both texts stay empty.
    QTest::newRow("no reading") << -1 << qint64(99) << QString() << QString();
    QTest::newRow("rate 0") << 0 << qint64(99) << QString() << QString();
    QTest::newRow("negative rate") << -8128 << qint64(99) << QString() << QString();
    QTest::newRow("rate under 1 Ko/s of payload") << 9 << qint64(1) << QString() << QString();
    QTest::newRow("smallest capacity") << 10 << qint64(1) << figures(1, 1, 100) << line;
    // 8128 kbit/s: 1,016,000 bytes/s of cells, 854.1 Ko/s of payload.
    QTest::newRow("8128 kbit/s, slow elsewhere") << 8128 << qint64(99) << figures(854, 99, 11) << elsewhere;
    QTest::newRow("8128 kbit/s, at the line") << 8128 << qint64(800) << figures(854, 800, 93) << line;
    // 952 kbit/s gives 100 Ko/s: the percent is the measure itself.
    QTest::newRow("59 %") << 952 << qint64(59) << figures(100, 59, 59) << elsewhere;
    QTest::newRow("exactly 60 %") << 952 << qint64(60) << figures(100, 60, 60) << QString();
    QTest::newRow("89 %") << 952 << qint64(89) << figures(100, 89, 89) << QString();
    QTest::newRow("exactly 90 %") << 952 << qint64(90) << figures(100, 90, 90) << line;
    // Percent is truncated: 768 * 100 / 854 is 89.9, so 89, in the band with no verdict.
    QTest::newRow("89.9 % is not 90") << 8128 << qint64(768) << figures(854, 768, 89) << QString();
    QTest::newRow("above the capacity") << 952 << qint64(130) << figures(100, 130, 130) << line;
    QTest::newRow("nothing measured") << 952 << qint64(0) << figures(100, 0, 0) << elsewhere;
    // INT_MAX kbit/s must convert to 225666414 Ko/s without wrapping; 1000 of it truncates to 0 %.
    QTest::newRow("largest rate the page can give")
        << std::numeric_limits<int>::max() << qint64(1000) << figures(225666414, 1000, 0) << elsewhere;
}

void RateTest::lineComparison()
{
    QFETCH(int, downKbits);
    QFETCH(qint64, measured);
    QFETCH(QString, figures);
    QFETCH(QString, verdict);
    // -1 in the data stands for no reading; 0 and negative values are passed on as readings.
    const std::optional<int> rate = downKbits == -1 ? std::nullopt : std::optional<int>(downKbits);
    const RateFigures::LineComparison comparison = RateFigures::compareWithLine(rate, measured);
    QCOMPARE(comparison.figures, figures);
    QCOMPARE(comparison.verdict, verdict);
}

void RateTest::latencyGrades_data()
{
    QTest::addColumn<qint64>("addedMs");
    QTest::addColumn<QString>("grade");
    // Bands on added delay: under 5 ms A+, to 29 A, to 59 B, to 199 C, to 399 D, 400 and over F; a
    // negative difference counts as A+.
    QTest::newRow("faster under load") << qint64(-3) << QStringLiteral("A+");
    QTest::newRow("0") << qint64(0) << QStringLiteral("A+");
    QTest::newRow("4") << qint64(4) << QStringLiteral("A+");
    QTest::newRow("5") << qint64(5) << QStringLiteral("A");
    QTest::newRow("29") << qint64(29) << QStringLiteral("A");
    QTest::newRow("30") << qint64(30) << QStringLiteral("B");
    QTest::newRow("59") << qint64(59) << QStringLiteral("B");
    QTest::newRow("60") << qint64(60) << QStringLiteral("C");
    QTest::newRow("199") << qint64(199) << QStringLiteral("C");
    QTest::newRow("200") << qint64(200) << QStringLiteral("D");
    QTest::newRow("399") << qint64(399) << QStringLiteral("D");
    QTest::newRow("400") << qint64(400) << QStringLiteral("F");
    QTest::newRow("3 s") << qint64(3000) << QStringLiteral("F");
}

void RateTest::latencyGrades()
{
    QFETCH(qint64, addedMs);
    QFETCH(QString, grade);
    QCOMPARE(RateFigures::latencyGrade(addedMs), grade);
}

void RateTest::latencyTexts_data()
{
    QTest::addColumn<qint64>("atRestMs"); // -1: none
    QTest::addColumn<qint64>("underLoadMs");
    QTest::addColumn<QString>("text");
    const QString unavailable = QStringLiteral("Latence : indisponible");
    // Graded on 48 - 12 = 36 ms added, in the B band.
    QTest::newRow("both") << qint64(12) << qint64(48)
                          << QStringLiteral("Latence : 12 ms au repos, 48 ms en charge (note B)");
    // 302 - 300 = 2 ms added gives A+ despite the high figures.
    QTest::newRow("graded by the difference, not the figure")
        << qint64(300) << qint64(302)
        << QStringLiteral("Latence : 300 ms au repos, 302 ms en charge (note A+)");
    QTest::newRow("none at rest") << qint64(-1) << qint64(48) << unavailable;
    QTest::newRow("none under load") << qint64(12) << qint64(-1) << unavailable;
    QTest::newRow("neither") << qint64(-1) << qint64(-1) << unavailable;
}

void RateTest::latencyTexts()
{
    QFETCH(qint64, atRestMs);
    QFETCH(qint64, underLoadMs);
    QFETCH(QString, text);
    const auto figure = [](qint64 ms) { return ms < 0 ? std::nullopt : std::optional<qint64>(ms); };
    QCOMPARE(RateFigures::latencyText(figure(atRestMs), figure(underLoadMs)), text);
}

void RateTest::medians_data()
{
    QTest::addColumn<QVector<qint64>>("samples");
    QTest::addColumn<qint64>("median"); // -1: none
    QTest::newRow("none") << QVector<qint64>{} << qint64(-1);
    QTest::newRow("one") << QVector<qint64>{7} << qint64(7);
    // Sorted, the samples are 2, 4, 5, 9, 3000; the middle one is 5, untouched by the outlier.
    QTest::newRow("odd count, unsorted, one outlier") << QVector<qint64>{9, 2, 3000, 4, 5} << qint64(5);
    // With an even count the two middle values are averaged: (20 + 30) / 2 = 25.
    QTest::newRow("even count") << QVector<qint64>{10, 40, 20, 30} << qint64(25);
}

void RateTest::medians()
{
    QFETCH(QVector<qint64>, samples);
    QFETCH(qint64, median);
    const std::optional<qint64> result = RateFigures::median(samples);
    QCOMPARE(result.value_or(-1), median);
}

void RateTest::testFile()
{
    QCOMPARE(RateFigures::testFilePath(), QStringLiteral("/4096.rnd"));
    ProviderSim sim;
    QVERIFY(sim.listen());
    SimClient client(sim.port());
    // Both requests go on one connection; replies come back in request order, and the simulator
    // serves only the 4096 file, so the second gets 404.
    client.send(SimClient::request(RateHost, "/4096.rnd"));
    client.send(SimClient::request(RateHost, "/1024.rnd"));
    QTRY_COMPARE_WITH_TIMEOUT(client.replies.size(), 2, Timeout);
    QCOMPARE(client.replies[0].status, 200);
    QCOMPARE(client.replies[0].body.size(), 4096 * 1024);
    QCOMPARE(client.replies[1].status, 404);
}

void RateTest::pacedResponses_data()
{
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<QList<QByteArray>>("paths");
    QTest::addColumn<bool>("close");

    QTest::newRow("one reply, then close")
        << qint64(2000) << QList<QByteArray>{"/icoreseaufree/etatre.txt"} << true;
    QTest::newRow("two replies on one connection")
        << qint64(4000) << QList<QByteArray>{"/icoreseaufree/etatre.txt", "/icoreseaufree/majfbx.txt"}
        << false;
    QTest::newRow("fast rate, large file") << qint64(50'000'000) << QList<QByteArray>{"/4096.rnd"} << true;
}

void RateTest::pacedResponses()
{
    QFETCH(qint64, rate);
    QFETCH(QList<QByteArray>, paths);
    QFETCH(bool, close);

    ProviderSim plain;
    ProviderSim paced;
    // Only the second simulator is paced; the first gives the bytes each paced reply must match.
    paced.setRateLimit(rate);
    QVERIFY(plain.listen());
    QVERIFY(paced.listen());
    SimClient expected(plain.port());
    SimClient client(paced.port());
    for (int i = 0; i < paths.size(); ++i) {
        // The test file lives on the rate host, the news files on the web host.
        const QByteArray host = paths[i].endsWith(".rnd") ? RateHost : WebHost;
        const bool last = i == paths.size() - 1;
        // Only the last request asks for a close, so earlier replies must keep the connection
        // open.
        expected.send(SimClient::request(host, paths[i], close && last));
        client.send(SimClient::request(host, paths[i], close && last));
    }
    QTRY_COMPARE_WITH_TIMEOUT(expected.replies.size(), paths.size(), Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(client.replies.size(), paths.size(), Timeout);
    for (int i = 0; i < paths.size(); ++i) {
        QCOMPARE(client.replies[i].status, 200);
        QCOMPARE(client.replies[i].body, expected.replies[i].body);
    }
    // Equal byte counts show headers as well as bodies are the same when paced.
    QCOMPARE(client.bytesRead, expected.bytesRead);
    // Paced bytes cannot arrive before the clock allows them; nothing bounds them from above
    // here, the benchmark measures how close to the rate they come.
    QVERIFY2(client.lastByteMs >= client.bytesRead * 1000 / rate,
             qPrintable(QString::number(client.lastByteMs)));
    // A close row must see the connection dropped; otherwise it has to stay open.
    if (close)
        QTRY_VERIFY_WITH_TIMEOUT(client.closed, Timeout);
    else
        QVERIFY(!client.closed);
}

void RateTest::init()
{
    TestEnvironment::clearSettings();
    // Port 0 means not yet listening; the simulator then listens once for the whole run.
    if (!m_sim.port())
        QVERIFY(m_sim.listen());
    // Clears any pacing a previous case set.
    m_sim.setRateLimit(0);
    m_sim.clearRequests();
    // Points the proxy back at the simulator, since failure cases move it elsewhere.
    TestEnvironment::useLoopbackProxy(m_sim.port());
    now = 0;
    pendingMs = 0;
    RateFormImpl::setClock(readStopwatch);
}

void RateTest::cleanup()
{
    // An empty function removes the fake clock before the window goes.
    RateFormImpl::setClock({});
    delete WindowOpener::instance<RateFormImpl>();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

RateFormImpl* RateTest::openWindow()
{
    RateFormImpl* window = WindowOpener::open<RateFormImpl>(nullptr);
    // Only warns: the case goes on even if the window is not shown yet.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("rate window not exposed");
    return window;
}

// Presses the start button; the download then lasts `elapsedMs` on the stopwatch.
void RateTest::startTest(RateFormImpl* window, qint64 elapsedMs)
{
    // Must be set before the click, since the first reading after it is the one that adds the
    // duration.
    pendingMs = elapsedMs;
    QTest::mouseClick(ui<MyButton>(window, "mpStartButton"), Qt::LeftButton);
}

void RateTest::windowAtRest()
{
    RateFormImpl* window = openWindow();
    QVERIFY(window->isWindow());
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->size(), QSize(407, 223));
    QCOMPARE(window->windowTitle(), QStringLiteral("Tavlin - Test du débit"));
    QCOMPARE(ui<MyButton>(window, "mpStartButton")->text(), QStringLiteral("Effectuer le test"));
    QVERIFY(ui<MyButton>(window, "mpStartButton")->isEnabled());
    QVERIFY(ui<QLabel>(window, "mpProgressLabel")->isHidden());
    QCOMPARE(ui<QLabel>(window, "mpResultLabel")->text(),
             QStringLiteral(
                 "Vitesse moyenne de téléchargement de votre connexion ADSL : <BR> (Test non effectué.)"));
    QVERIFY(ui<QLabel>(window, "mpCommentLabel")->text().isEmpty());
    QCOMPARE(WindowOpener::open<RateFormImpl>(nullptr), window);
    // Opening the window sends nothing; the download waits for the button.
    QVERIFY(m_sim.requests().isEmpty());
}

void RateTest::repeatedTests()
{
    RateFormImpl* window = openWindow();
    // 41000 ms gives 99 Ko/s and 792 kbit/s, in the 70 to 129 band.
    startTest(window, 41000);
    // While the test runs, the button is disabled, relabelled and the bar shown.
    QVERIFY(!ui<MyButton>(window, "mpStartButton")->isEnabled());
    QCOMPARE(ui<MyButton>(window, "mpStartButton")->text(), QStringLiteral("Test en cours..."));
    QVERIFY(ui<QLabel>(window, "mpProgressLabel")->isVisible());
    QVERIFY(QApplication::overrideCursor());
    QTRY_VERIFY_WITH_TIMEOUT(ui<MyButton>(window, "mpStartButton")->isEnabled(), Timeout);
    QCOMPARE(
        ui<QLabel>(window, "mpResultLabel")->text(),
        QStringLiteral(
            "Vitesse moyenne de téléchargement de votre connexion ADSL : <BR>792 kbit/s, soit 99 Ko/s."));
    QCOMPARE(ui<QLabel>(window, "mpCommentLabel")->text(),
             QStringLiteral("Débit équivalent à l'offre Free ADSL 1024."));
    QCOMPARE(ui<MyButton>(window, "mpStartButton")->text(), QStringLiteral("Effectuer le test"));
    // After a full download the bar sits at its full width of 353.
    QCOMPARE(ui<QLabel>(window, "mpProgressLabel")->size(), QSize(353, 8));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // 250 ms gives 16384 Ko/s, 131072 kbit/s, the top band.
    startTest(window, 250);
    QTRY_VERIFY_WITH_TIMEOUT(ui<MyButton>(window, "mpStartButton")->isEnabled(), Timeout);
    QCOMPARE(ui<QLabel>(window, "mpResultLabel")->text(),
             QStringLiteral("Vitesse moyenne de téléchargement de votre connexion ADSL : <BR>131072 kbit/s, "
                            "soit 16384 Ko/s."));
    QCOMPARE(ui<QLabel>(window, "mpCommentLabel")->text(),
             QStringLiteral("Débit exceptionnel avec l'offre Free ADSL TV."));

    const QByteArray request = "GET http://" + RateHost + "/4096.rnd HTTP/1.1\r\nHost: " + RateHost +
                               "\r\nContent-Length: 0\r\n\r\n";
    // Both runs sent the same bytes: no close header, and the download went through the proxy as a
    // full URL.
    QCOMPARE(m_sim.requests(), (QList<QByteArray>{request, request}));
}

void RateTest::progressFollowsDownload()
{
    // Slow enough that the body comes in many pieces.
    m_sim.setRateLimit(4'000'000);
    RateFormImpl* window = openWindow();
    WidthLog log(ui<QLabel>(window, "mpProgressLabel"));
    startTest(window, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(ui<MyButton>(window, "mpStartButton")->isEnabled(), Timeout);
    // More than three widths and one strictly between 0 and 353 prove the bar moved during the
    // download; sorted means it never shrank.
    QVERIFY(log.widths.size() > 3);
    QCOMPARE(log.widths.first(), 0);
    QCOMPARE(log.widths.last(), 353);
    QVERIFY(std::is_sorted(log.widths.cbegin(), log.widths.cend()));
    QVERIFY2(std::any_of(log.widths.cbegin(), log.widths.cend(), [](int w) { return w > 0 && w < 353; }),
             "no width between empty and full");
}

void RateTest::failureClosesWindow()
{
    // Every connection is refused, so the download fails at once.
    TestEnvironment::useLoopbackProxy(closedPort());
    ModalRecorder modals;
    QPointer<RateFormImpl> window = openWindow();
    startTest(window, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!window, Timeout);
    QCOMPARE(modals.texts, QStringList{QStringLiteral("Impossible de contacter le serveur.")});
}

// A second test on the same window reports its failure once too.
void RateTest::failureOnSecondTestAlertsOnce()
{
    ModalRecorder modals;
    QPointer<RateFormImpl> window = openWindow();
    startTest(window, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(ui<MyButton>(window, "mpStartButton")->isEnabled(), Timeout);
    // The first test succeeded against the simulator; only the second is sent to a port with no
    // listener.
    TestEnvironment::useLoopbackProxy(closedPort(), window);
    startTest(window, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!window, Timeout);
    QCOMPARE(modals.texts, QStringList{QStringLiteral("Impossible de contacter le serveur.")});
}

// Through a proxy that answers in place of the test file: only the file itself is rated and
// recorded; anything else is the failure alert (or the proxy's refusal) and the window closes.
void RateTest::onlyTheTestFileIsRated_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("proxyLogin");
    QTest::addColumn<QString>("alert");

    const QString failed = QStringLiteral("Impossible de contacter le serveur.");
    // Body bytes of the same size as the test file.
    const QByteArray file(4096 * 1024, 'r');
    QTest::newRow("the test file, announced")
        << "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(file.size()) + "\r\n\r\n" + file << false
        << QString();
    QTest::newRow("the test file, up to the close")
        << "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + file << false << QString();
    QTest::newRow("the proxy's not found")
        << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found") << false << failed;
    QTest::newRow("a captive portal's redirect")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://portail.example/\r\nContent-Length: 0\r\n\r\n")
        << false << failed;
    QTest::newRow("a portal's page instead of the file")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<html>Connectez-vous</html>") << false
        << failed;
    QTest::newRow("the site's 401 with a proxy login")
        << QByteArray("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n") << true << failed;
    QTest::newRow("the proxy's refusal")
        << QByteArray("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n") << true
        << QStringLiteral("Le proxy 127.0.0.1:%1 demande une authentification : vérifiez l'identifiant et le "
                          "mot de passe du proxy dans la configuration.");
}

void RateTest::onlyTheTestFileIsRated()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, proxyLogin);
    QFETCH(QString, alert);
    RawServer proxy;
    // A reply with no length marks its end by closing, so the server must close after sending it.
    const bool untilClose = answer.contains("Connection: close");
    proxy.addReply(answer, untilClose ? RawServer::After::Close : RawServer::After::Keep);
    TestEnvironment::useProxyAt(proxy.port());
    if (proxyLogin) {
        // With a login set, a 401 from the site still fails, while a 407 gives the proxy alert.
        Settings::setValue(Settings::Key::ProxyLogin, QStringLiteral("jean"));
        Settings::setPassword(Settings::Key::ProxyPassword, QStringLiteral("s3cret"));
    }
    // The proxy alert names the port, known only once the server listens.
    if (alert.contains(QLatin1String("%1")))
        alert = alert.arg(proxy.port());

    ModalRecorder modals;
    QPointer<RateFormImpl> window = openWindow();
    QSignalSpy measured(window.data(), &RateFormImpl::rateMeasured);
    // 41000 ms leads to the 70 to 129 Ko/s verdict when the file is accepted.
    startTest(window, 41000);
    if (alert.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(measured.size(), 1, Timeout);
        QVERIFY(modals.texts.isEmpty());
        QCOMPARE(ui<QLabel>(window, "mpCommentLabel")->text(),
                 QStringLiteral("Débit équivalent à l'offre Free ADSL 1024."));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!window, Timeout);
    QCOMPARE(modals.texts, QStringList{alert});
    QCOMPARE(measured.size(), 0);
    // Each failing row reached the proxy with a single request.
    QCOMPARE(proxy.requests.size(), 1);
}

// The window shows the measure against the line whose rate it was given, and the measure alone
// without one.
void RateTest::measureAgainstLine_data()
{
    QTest::addColumn<int>("downKbits"); // -1: no reading
    QTest::addColumn<QString>("lineText");

    QTest::newRow("no reading") << -1 << QString();
    QTest::newRow("rate 0") << 0 << QString();
    QTest::newRow("slow elsewhere")
        << 8128
        << QStringLiteral("Capacité de la ligne : 854 Ko/s — mesuré 99 Ko/s (11 %)<BR>Le débit est limité "
                          "ailleurs que sur la ligne (réseau du fournisseur ou du domicile).");
    // 1500 kbit/s gives 157 Ko/s of capacity; 99 of it is 63 %, in the band with no verdict.
    QTest::newRow("between the verdicts")
        << 1500 << QStringLiteral("Capacité de la ligne : 157 Ko/s — mesuré 99 Ko/s (63 %)");
    // 1024 kbit/s gives 107 Ko/s; 99 of it is 92 %, so the line is named.
    QTest::newRow("at the line")
        << 1024
        << QStringLiteral(
               "Capacité de la ligne : 107 Ko/s — mesuré 99 Ko/s (92 %)<BR>La ligne est la limite.");
}

void RateTest::measureAgainstLine()
{
    QFETCH(int, downKbits);
    QFETCH(QString, lineText);
    RateFormImpl* window = openWindow();
    window->setLineRate(downKbits == -1 ? std::nullopt : std::optional<int>(downKbits));
    // The line label stays empty until a measure is taken.
    QVERIFY(ui<QLabel>(window, "mpLineLabel")->text().isEmpty());
    QSignalSpy measured(window, &RateFormImpl::rateMeasured);
    startTest(window, 41000);
    QVERIFY(measured.wait(Timeout));
    // startsWith, since the latency text is added after the rate.
    QVERIFY(ui<QLabel>(window, "mpLineLabel")->text().startsWith(lineText));
    QCOMPARE(
        ui<QLabel>(window, "mpResultLabel")->text(),
        QStringLiteral(
            "Vitesse moyenne de téléchargement de votre connexion ADSL : <BR>792 kbit/s, soit 99 Ko/s."));
    QCOMPARE(ui<QLabel>(window, "mpCommentLabel")->text(),
             QStringLiteral("Débit équivalent à l'offre Free ADSL 1024."));
    // The latency follows once the connection timed under load is over; its figures are the
    // machine's, only their form is known.
    const QRegularExpression latency(
        QStringLiteral("Latence : \\d+ ms au repos, \\d+ ms en charge \\(note [A-F]\\+?\\)"));
    // Anchored: with a line text, the label must be that text, <BR>, then the latency; with none,
    // the latency alone.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(
        (lineText.isEmpty() ? QString() : QRegularExpression::escape(lineText + QStringLiteral("<BR>"))) +
        latency.pattern()));
    QTRY_VERIFY2_WITH_TIMEOUT(whole.match(ui<QLabel>(window, "mpLineLabel")->text()).hasMatch(),
                              qPrintable(ui<QLabel>(window, "mpLineLabel")->text()), Timeout);
}

// A server that stops taking connections while the file comes: the rate stands, the latency
// is unavailable rather than made of the connections that did succeed.
void RateTest::latencyRefusedUnderLoad()
{
    HeldServer proxy;
    TestEnvironment::useProxyAt(proxy.port());
    RateFormImpl* window = openWindow();
    // The probe is a child of the window, so its state can be read here.
    const LatencyProbe* probe = window->findChild<LatencyProbe*>();
    QVERIFY(probe);
    QSignalSpy measured(window, &RateFormImpl::rateMeasured);
    startTest(window, 41000);
    // The one held request is the download; held unanswered, it keeps the load on while the probe
    // runs.
    QTRY_COMPARE_WITH_TIMEOUT(proxy.held(), 1, Timeout);
    QVERIFY(!probe->failed());
    // From here the probe's connections are refused, while the held download stays open.
    proxy.stopListening();
    QTRY_VERIFY_WITH_TIMEOUT(probe->failed(), Timeout);
    // A body of the test file's size completes the download; the fake clock still gives 41000 ms
    // and 99 Ko/s.
    proxy.answer(proxy.targets().first(), QByteArray(4096 * 1024, 'x'));
    QVERIFY(measured.wait(Timeout));
    QCOMPARE(
        ui<QLabel>(window, "mpResultLabel")->text(),
        QStringLiteral(
            "Vitesse moyenne de téléchargement de votre connexion ADSL : <BR>792 kbit/s, soit 99 Ko/s."));
    // The rate stands, but the latency is marked unavailable, not built from the probe's earlier
    // successes.
    QTRY_COMPARE_WITH_TIMEOUT(ui<QLabel>(window, "mpLineLabel")->text(),
                              QStringLiteral("Latence : indisponible"), Timeout);
}

TAVLIN_TEST_MAIN(RateTest)
#include "tst_ratetest.moc"
