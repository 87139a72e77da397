/*
 * Checks the news window and what it is fed. newsLabelText is tested on its own, and the
 * simulator's three news files are fetched directly through SimClient. The remaining cases open
 * the window behind a loopback proxy pointing at ProviderSim or HeldServer and check its labels,
 * wait cursor, alerts and closing. init clears settings and cleanup deletes any remaining window,
 * so every case opens a new one. The HeldServer cases wait until all three requests are held
 * before answering any, so reply order is set by the test alone.
 */
#include "common/testsupport.h"
#include "heldserver.h"
#include "news/networkinformationformimpl.h"
#include "news/newstext.h"
#include "providersim.h"
#include "simclient.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "net/site.h"
#include "widgets/windowopener.h"

#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTest>

namespace {
// Milliseconds every QTRY wait allows before failing.
const int Timeout = 10000;
// The request line's target: the path inside a tunnel, the whole address to a plain proxy.
QByteArray target(const QByteArray& path)
{
    return Sites::web().secure ? path : "http://" TAVLIN_WEB_HOST + path;
}
// These must equal byte for byte the target HeldServer keyed each held request under, or answer
// and fail would not find the request.
const QByteArray Network = target("/icoreseaufree/etatre.txt");
const QByteArray Free = target("/icoreseaufree/nouvfree.txt");
const QByteArray Freebox = target("/icoreseaufree/majfbx.txt");

// Order is network, provider, box, matching the QStringList literals the tests compare against.
QStringList labelTexts(const NetworkInformationFormImpl* window)
{
    return {ui<QLabel>(window, "mpNetworkLabel")->text(), ui<QLabel>(window, "mpFreeLabel")->text(),
            ui<QLabel>(window, "mpFreeboxLabel")->text()};
}
} // namespace

class NewsTest : public QObject
{
    Q_OBJECT

private slots:
    void labelText_data();
    void labelText();
    void newsFiles_data();
    void newsFiles();

    void init();
    void cleanup();
    void windowFromSimulator();
    void repliesInAnyOrder();
    void emptyFileIsNoFailure();
    void failureAfterSuccessCloses();
    void unreachableServerAlertsOnce();
    void errorPageIsNoNews_data();
    void errorPageIsNoNews();

private:
    NetworkInformationFormImpl* openWindow();
};

void NewsTest::labelText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    // Per these rows, newsLabelText puts <BR> after every LF and leaves the CR before it in place;
    // text with no final LF gets no trailing <BR>.
    QTest::newRow("CR LF lines keep their CR")
        << QByteArray("un\r\ndeux\r\ntrois") << "un\r<BR>deux\r<BR>trois";
    QTest::newRow("LF lines, last one ended") << QByteArray("un\ndeux\n") << "un<BR>deux<BR>";
    QTest::newRow("markup stays") << QByteArray("<b>Panne</b> en cours\n") << "<b>Panne</b> en cours<BR>";
    // The bytes are read as Latin-1, one character per byte.
    QTest::newRow("Latin-1 bytes") << QByteArray("\xc9tat du r\xe9seau") << "État du réseau";
    // An empty body gives an empty string, not an error.
    QTest::newRow("empty") << QByteArray() << QString();
}

void NewsTest::labelText()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(newsLabelText(body), text);
}

void NewsTest::newsFiles_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("has");
    QTest::newRow("network") << QByteArray("/icoreseaufree/etatre.txt") << "État du réseau";
    QTest::newRow("provider") << QByteArray("/icoreseaufree/nouvfree.txt") << "chaînes";
    QTest::newRow("box") << QByteArray("/icoreseaufree/majfbx.txt") << "micrologiciel";
}

// Each file holds several CR LF lines and a bold tag, so the window shows both at work.
void NewsTest::newsFiles()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, has);

    // A fresh simulator per row, reached directly with a proxy-style request rather than through
    // the window.
    ProviderSim sim;
    QVERIFY(sim.listen());
    SimClient client(sim.port());
    client.send(SimClient::request(TAVLIN_WEB_HOST, path));
    QTRY_COMPARE_WITH_TIMEOUT(client.replies.size(), 1, Timeout);
    const SimClient::Reply& reply = client.replies[0];
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.contentType, QByteArray("text/plain; charset=iso-8859-1"));
    QVERIFY(reply.body.count("\r\n") >= 3);
    QVERIFY(reply.body.contains("<b>"));
    QVERIFY(QString::fromLatin1(reply.body).contains(has));
}

void NewsTest::init()
{
    TestEnvironment::clearSettings();
}

void NewsTest::cleanup()
{
    // Deletes the window if one is still open, so the next case starts from nothing; the cursor
    // check proves the wait cursor was restored.
    delete WindowOpener::instance<NetworkInformationFormImpl>();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

NetworkInformationFormImpl* NewsTest::openWindow()
{
    return WindowOpener::open<NetworkInformationFormImpl>(nullptr);
}

void NewsTest::windowFromSimulator()
{
    ProviderSim sim;
    QVERIFY(sim.listen());
    // Routes the window's requests to the simulator, which answers all three news files at once.
    TestEnvironment::useLoopbackProxy(sim.port());
    NetworkInformationFormImpl* window = openWindow();
    QVERIFY(window->isWindow());
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->size(), QSize(558, 426));
    QCOMPARE(window->windowTitle(), QStringLiteral("Tavlin - Réseaux Free"));
    // Zero pending replies means all three answers have been handled, so the labels can be read.
    QTRY_COMPARE_WITH_TIMEOUT(window->pendingReplies(), 0, Timeout);
    QVERIFY(ui<QLabel>(window, "mpNetworkLabel")
                ->text()
                .startsWith(QStringLiteral("<b>État du réseau : normal</b>\r<BR>")));
    QVERIFY(ui<QLabel>(window, "mpFreeLabel")->text().contains(QStringLiteral("<b>Freebox</b>")));
    QVERIFY(ui<QLabel>(window, "mpFreeboxLabel")->text().contains(QStringLiteral("micrologiciel")));
    // Opening it again only raises it.
    QCOMPARE(openWindow(), window);
    QVERIFY(transfersIdle(window));
    // Three requests in all: the second open sent none of its own.
    QCOMPARE(sim.requests().size(), 3);
}

// Each label fills as its own reply comes; the wait cursor stays until the last one.
void NewsTest::repliesInAnyOrder()
{
    HeldServer server;
    TestEnvironment::useLoopbackProxy(server.port());
    NetworkInformationFormImpl* window = openWindow();
    // All three requests must be held before answering, or a late request could be mistaken for
    // one already answered.
    QTRY_COMPARE_WITH_TIMEOUT(server.held(), 3, Timeout);
    // Three held requests and three pending replies line up.
    QCOMPARE(window->pendingReplies(), 3);
    QVERIFY(QApplication::overrideCursor());

    // The last file is answered first; only its label fills, proving labels do not wait for the
    // others.
    server.answer(Freebox, "Mise \xe0 jour\r\n<b>1.2</b>\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(
        labelTexts(window),
        (QStringList{QString(), QString(), QStringLiteral("Mise à jour\r<BR><b>1.2</b>\r<BR>")}), Timeout);
    // The wait cursor stays while any reply is still pending.
    QVERIFY(QApplication::overrideCursor());
    server.answer(Network, "un\r\ndeux\r\ntrois");
    QTRY_COMPARE_WITH_TIMEOUT(ui<QLabel>(window, "mpNetworkLabel")->text(),
                              QStringLiteral("un\r<BR>deux\r<BR>trois"), Timeout);
    QVERIFY(ui<QLabel>(window, "mpFreeLabel")->text().isEmpty());
    // Two answered, one still pending: the cursor remains.
    QVERIFY(QApplication::overrideCursor());
    server.answer(Free, "<i>Nouveau</i>");
    QTRY_COMPARE_WITH_TIMEOUT(window->pendingReplies(), 0, Timeout);
    QCOMPARE(ui<QLabel>(window, "mpFreeLabel")->text(), QStringLiteral("<i>Nouveau</i>"));
    // The last reply removes the wait cursor.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // AutoText lets the label render the markup as rich text rather than show the tags.
    QCOMPARE(ui<QLabel>(window, "mpFreeLabel")->textFormat(), Qt::AutoText);
    QVERIFY(Qt::mightBeRichText(ui<QLabel>(window, "mpNetworkLabel")->text()));
}

void NewsTest::emptyFileIsNoFailure()
{
    ModalRecorder modals;
    HeldServer server;
    TestEnvironment::useLoopbackProxy(server.port());
    NetworkInformationFormImpl* window = openWindow();
    QTRY_COMPARE_WITH_TIMEOUT(server.held(), 3, Timeout);
    // An empty body for the network file leaves its label empty; the other two fill as usual.
    server.answer(Network, "");
    server.answer(Free, "b");
    server.answer(Freebox, "c");
    QTRY_COMPARE_WITH_TIMEOUT(window->pendingReplies(), 0, Timeout);
    QCOMPARE(labelTexts(window), (QStringList{QString(), "b", "c"}));
    // No alert: an empty file is a valid answer.
    QVERIFY(modals.texts.isEmpty());
    QVERIFY(window->isVisible());
}

void NewsTest::failureAfterSuccessCloses()
{
    ModalRecorder modals;
    HeldServer server;
    TestEnvironment::useLoopbackProxy(server.port());
    // QPointer turns null once the window deletes itself on close.
    QPointer<NetworkInformationFormImpl> window = openWindow();
    QTRY_COMPARE_WITH_TIMEOUT(server.held(), 3, Timeout);
    server.answer(Network, "premier");
    QTRY_COMPARE_WITH_TIMEOUT(ui<QLabel>(window, "mpNetworkLabel")->text(), QStringLiteral("premier"),
                              Timeout);
    // A reset with no reply on one file closes the window and alerts, even though another label
    // already filled.
    server.fail(Free);
    QTRY_VERIFY_WITH_TIMEOUT(!window, Timeout);
    QCOMPARE(modals.texts, QStringList{QStringLiteral(
                               "Impossible de récupérer les informations réseau auprès du serveur.")});
}

// Every request fails at once: one alert, not one per file.
void NewsTest::unreachableServerAlertsOnce()
{
    ModalRecorder modals;
    // Listening then closing leaves a port with no listener, so the window's connections are
    // refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    TestEnvironment::useLoopbackProxy(closed.serverPort());
    closed.close();
    QPointer<NetworkInformationFormImpl> window = openWindow();
    // All three requests fail here; only one alert is expected.
    QTRY_VERIFY_WITH_TIMEOUT(!window, Timeout);
    // Gives any further queued alert a chance to be recorded before the count is compared.
    QCoreApplication::processEvents();
    QCOMPARE(modals.texts, QStringList{QStringLiteral(
                               "Impossible de récupérer les informations réseau auprès du serveur.")});
}

// A server's page about an error is not news: the usual alert, and the window closes.
void NewsTest::errorPageIsNoNews_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::newRow("not found") << QByteArray("404 Not Found");
    QTest::newRow("server error") << QByteArray("500 Internal Server Error");
    // answer places the status right after "HTTP/1.1 ", so the Location header rides inside the
    // status text and lands before Content-Type.
    QTest::newRow("a portal's redirect") << QByteArray("302 Found\r\nLocation: http://portail.example/");
    QTest::newRow("forbidden") << QByteArray("403 Forbidden");
}

void NewsTest::errorPageIsNoNews()
{
    QFETCH(QByteArray, status);
    ModalRecorder modals;
    HeldServer server;
    TestEnvironment::useLoopbackProxy(server.port());
    QPointer<NetworkInformationFormImpl> window = openWindow();
    QTRY_COMPARE_WITH_TIMEOUT(server.held(), 3, Timeout);
    server.answer(Network, "premier");
    QTRY_COMPARE_WITH_TIMEOUT(ui<QLabel>(window, "mpNetworkLabel")->text(), QStringLiteral("premier"),
                              Timeout);
    // The page comes with an error or redirect status, so its body is not shown as news.
    server.answer(Freebox, "<html><h1>Erreur</h1> Page introuvable</html>", status);
    QTRY_VERIFY_WITH_TIMEOUT(!window, Timeout);
    QCOMPARE(modals.texts, QStringList{QStringLiteral(
                               "Impossible de récupérer les informations réseau auprès du serveur.")});
}

TAVLIN_TEST_MAIN(NewsTest)
#include "tst_news.moc"
