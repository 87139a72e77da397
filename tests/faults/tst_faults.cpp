/*
 * Drives every service window through three kinds of trouble. The first is a real tinyproxy that
 * closes connections and rewrites headers. The second is the same proxy refusing a missing or
 * wrong login. The third is a FaultServer answering every request with one fault, or a port where
 * nothing listens. Each test builds a window from servicewindows and points the settings at the
 * chosen proxy or server. It starts the window as a user would, then waits until transfers end,
 * the busy cursor is gone and the expected alerts came. It then compares alerts, transfer errors,
 * body sizes and settings. initTestCase starts the simulator, its TLS front and the proxy once for
 * all rows.
 */
#include "common/testsupport.h"
#include "faultserver.h"
#include "providersim.h"
#include "servicewindows.h"
#include "tinyproxy.h"

#include "app/mainformimpl.h"
#include "base/settings.h"
#include "mail/mailboxcreation.h"
#include "net/pageclient.h"
#include "net/site.h"

#include <QPointer>
#include <QTcpServer>

#include <memory>

namespace {

// One limit, in milliseconds, for every wait in these tests.
const int Timeout = 20000;
const QString Refused = QStringLiteral("Connexion refusée par le serveur");
const QString TooLarge = QStringLiteral("Réponse du serveur trop volumineuse");
const QString ProxyLogin = QStringLiteral("relais");
const QString ProxyPassword = QStringLiteral("Prx-s3cret");

// The sites reached over TLS.
const QStringList SecureHosts = [] {
    // Only the hosts of sites marked secure are kept. Requests to them reach the simulator through
    // a CONNECT tunnel rather than being forwarded by the proxy.
    QStringList hosts;
    for (const Site& site :
         {Sites::subscriber(), Sites::mailbox(), Sites::web(), Sites::rate(), Sites::tv()}) {
        if (site.secure)
            hosts << site.host;
    }
    return hosts;
}();

// The server a window reads.
Site siteOf(const QString& window)
{
    // Must match the names used in servicewindows. Every other name, such as invoices or account
    // check, falls through to the subscriber site.
    if (window == QLatin1String("TV guide"))
        return Sites::tv();
    if (window == QLatin1String("rate test"))
        return Sites::rate();
    if (window == QLatin1String("network news") || window == QLatin1String("update check"))
        return Sites::web();
    if (window == QLatin1String("mailbox creation"))
        return Sites::mailbox();
    return Sites::subscriber();
}

void useAccount(quint16 proxyPort)
{
    // Starts from cleared settings, so a proxy or login set by one row does not leak into the
    // next.
    TestEnvironment::clearSettings();
    TestEnvironment::useAccount(proxyPort);
    Settings::setValue(Settings::Key::ConnectionType, 0);
}

QByteArray settingsFile()
{
    // Raw bytes of the settings file, so that a comparison catches any write to it.
    QFile file(QSettings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// What every request of a window went through, kept after the window is gone.
class TransferWatch : public QObject
{
public:
    // Must be built after create() and before start(). It connects only to the PageClients that
    // are already children of the window. A stallMs of 0 leaves each client's own stall limit in
    // place.
    TransferWatch(QWidget* window, int stallMs)
    {
        for (PageClient* client : window->findChildren<PageClient*>()) {
            if (stallMs > 0)
                client->setStallTimeout(stallMs);
            connect(client, &PageClient::started, this, [this](PageReply* reply) {
                // Keeps the highest byte count seen across all replies. For example, replies
                // reaching 300 and 70000 bytes leave 70000.
                connect(reply, &PageReply::progress, this,
                        [this](int done, int) { largestBody = qMax<qint64>(largestBody, done); });
            });
            connect(client, &PageClient::finished, this, [this](PageReply* reply) {
                // Every reply counts, failed or not. Only failed replies add their error text.
                ++finished;
                if (reply->failed())
                    errors << reply->errorString();
            });
        }
    }

    int finished = 0;
    QStringList errors;
    qint64 largestBody = 0;
};

} // namespace

class FaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void throughTinyproxy_data();
    void throughTinyproxy();
    void faultyServer_data();
    void faultyServer();
    void proxyRefuses_data();
    void proxyRefuses();

private:
    ProviderSim m_sim;
    std::unique_ptr<TinyProxy> m_proxy;
    QString m_proxyError;
    quint16 m_closedPort = 0;
};

void FaultsTest::initTestCase()
{
    MainFormImpl::setUpdateCheckDelay(0);
    QVERIFY(m_sim.listen());
    // The simulator behind its front, so that tinyproxy's CONNECTs end in TLS as at the provider.
    m_proxy = std::make_unique<TinyProxy>();
    if (!m_proxy->start(TestEnvironment::tlsFront(m_sim.port())->port(), m_proxyError, ProxyLogin,
                        ProxyPassword))
        m_proxy.reset();
    // The port was listened on and is released when closed leaves scope. Connecting to it is
    // expected to be refused, which the "refused" rows rely on.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    m_closedPort = closed.serverPort();
}

void FaultsTest::cleanup()
{
    // deleteLater followed by delivering the DeferredDelete events destroys the windows now, which
    // nulls the tests' QPointers. Afterwards no window may have left a busy cursor set.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void FaultsTest::throughTinyproxy_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("alerts");

    QTest::newRow("line features") << "line features" << QStringList{"0145678912"} << QStringList();
    QTest::newRow("activation") << "activation" << QStringList{"tape"} << QStringList();
    // The list, then the telephone and television bands: three requests, three connections.
    QTest::newRow("invoices") << "invoices"
                              << QStringList{"Facture de février 2006", "Total : 130.05 euros TTC",
                                             "17.30 euros"}
                              << QStringList();
    QTest::newRow("telephony") << "telephony"
                               << QStringList{"Liste des messages pour le 0145678912", "jean.dupont@free.fr"}
                               << QStringList();
    QTest::newRow("TV guide") << "TV guide" << QStringList{"La lanterne magique"} << QStringList();
    QTest::newRow("rate test") << "rate test" << QStringList{" Ko/s."} << QStringList();
    QTest::newRow("network news") << "network news" << QStringList{"<BR>"} << QStringList();
    QTest::newRow("account check") << "account check" << QStringList{"accepted"} << QStringList();
    QTest::newRow("mailbox creation")
        << "mailbox creation" << QStringList{NewMailbox}
        << QStringList{MailboxCreation::createdMessage(NewMailbox, NewMailboxPassword)};
    QTest::newRow("update check") << "update check" << QStringList{"Une mise à jour est disponible"}
                                  << QStringList();
}

// The proxy closes the connection after every response and rewrites the headers: each window
// must show its page all the same, the ones that ask for several pages included.
void FaultsTest::throughTinyproxy()
{
    QFETCH(QString, window);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, alerts);
    QVERIFY2(m_proxy, qPrintable(m_proxyError));
    const ServiceWindow* service = serviceWindow(window);
    QVERIFY(service);
    // The account and the proxy setting both point at tinyproxy, with the correct login, so every
    // request has to pass through it.
    useAccount(m_proxy->port());
    TestEnvironment::useProxyAt(m_proxy->port());
    Settings::setValue(Settings::Key::ProxyLogin, ProxyLogin);
    Settings::setPassword(Settings::Key::ProxyPassword, ProxyPassword);
    m_sim.clearRequests();
    // Counting earlier tunnels lets the checks below look only at the CONNECTs made by this row.
    const qsizetype tunnelsBefore = TestEnvironment::tlsFront(m_sim.port())->connects().size();
    ModalRecorder recorder;

    // The QPointer becomes null if the window deletes itself, which the readers take to mean the
    // window has gone.
    QPointer<QWidget> shown = service->create();
    service->start(shown);
    const auto showsAll = [&] {
        const QString text = service->shown(shown);
        return std::all_of(pieces.cbegin(), pieces.cend(),
                           [&](const QString& piece) { return text.contains(piece); });
    };
    QVERIFY2(QTest::qWaitFor(showsAll, Timeout), qPrintable(service->shown(shown)));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::overrideCursor(), nullptr, Timeout);
    QCOMPARE(recorder.texts, alerts);
    QVERIFY(!m_sim.requests().isEmpty());
    // tinyproxy marks what it forwards; inside a tunnel it sees nothing, and the CONNECT went
    // through it instead.
    bool tunnelled = false;
    for (const QByteArray& request : m_sim.requests()) {
        // Takes the Host header's value up to the next '\r'. For example, "GET / HTTP/1.1\r\nHost:
        // a.b\r\n" gives "a.b".
        const QByteArray host = request.mid(request.indexOf("\r\nHost: ") + 8).split('\r').value(0);
        const bool secure = std::any_of(SecureHosts.cbegin(), SecureHosts.cend(),
                                        [&](const QString& h) { return h == host; });
        tunnelled = tunnelled || secure;
        // Plain requests were forwarded by tinyproxy, so they must carry its Via header. Tunnelled
        // ones are TLS that the proxy never read.
        if (!secure)
            QVERIFY2(request.toLower().contains("\r\nvia: "), request.constData());
        // The proxy login must stop at the proxy, whether the request was forwarded or tunnelled.
        QVERIFY2(!request.toLower().contains("proxy-authorization"), request.constData());
    }
    const QList<QByteArray> tunnels = TestEnvironment::tlsFront(m_sim.port())->connects();
    // A new CONNECT is expected exactly when at least one request went to a secure host.
    QCOMPARE(tunnels.size() > tunnelsBefore, tunnelled);
    for (const QByteArray& connect : tunnels.mid(tunnelsBefore))
        QVERIFY2(!connect.toLower().contains("proxy-authorization"), connect.constData());
}

// tinyproxy asks for its login: without it, or with a wrong one, every window says so, naming
// the proxy, instead of its usual words.
void FaultsTest::proxyRefuses_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("password");
    for (const ServiceWindow& service : serviceWindows()) {
        QTest::addRow("%s, no login", qPrintable(service.name)) << service.name << QString();
        QTest::addRow("%s, wrong password", qPrintable(service.name))
            << service.name << QStringLiteral("faux");
    }
}

void FaultsTest::proxyRefuses()
{
    QFETCH(QString, window);
    QFETCH(QString, password);
    QVERIFY2(m_proxy, qPrintable(m_proxyError));
    const ServiceWindow* service = serviceWindow(window);
    QVERIFY(service);
    useAccount(m_proxy->port());
    TestEnvironment::useProxyAt(m_proxy->port());
    if (!password.isEmpty()) {
        Settings::setValue(Settings::Key::ProxyLogin, ProxyLogin);
        Settings::setPassword(Settings::Key::ProxyPassword, password);
    }
    const QString reason = QStringLiteral("Le proxy 127.0.0.1:%1 demande une authentification : vérifiez "
                                          "l'identifiant et le mot de passe du proxy dans la configuration.")
                               .arg(m_proxy->port());
    // The windows that name the failure name it in their words; the others give the proxy's.
    QStringList alerts = service->failureAlerts(reason);
    // Windows whose alert quotes the reason keep their own words. Windows with a fixed alert are
    // expected to show the reason itself instead. Windows with no alert stay with none.
    if (!alerts.isEmpty() && !alerts.constFirst().contains(reason))
        alerts = QStringList{reason};
    // tinyproxy refuses a wrong password with a 401: to a CONNECT it can only be the proxy's, but
    // to a plain request it cannot be told from the site's own, so the window says what it says
    // of a site's refusal.
    const bool siteRefusal = !password.isEmpty() && !siteOf(window).secure;
    if (siteRefusal)
        alerts = service->failureAlerts(QStringLiteral("Le serveur a répondu par le statut 401"));
    const QString debug = service->failureDebug(reason);
    // A declared ignoreMessage also has to occur, so the window must print this debug line.
    if (!debug.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(debug));
    ModalRecorder recorder;
    QPointer<QWidget> shown = service->create();
    // 0 keeps the clients' own stall limit, since the proxy always answers.
    TransferWatch watch(shown, 0);
    service->start(shown);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return watch.finished > 0 && !QApplication::overrideCursor() &&
                   recorder.texts.size() >= alerts.size();
        },
        Timeout));
    // One more round of events, so that alerts raised right after the last reply are recorded
    // before comparing.
    QCoreApplication::processEvents();
    QCOMPARE(recorder.texts, alerts);
    if (siteRefusal) {
        // The site's 401 is an ordinary HTTP answer, so the transfer itself reports no error.
        QVERIFY(watch.errors.isEmpty());
        return;
    }
    QVERIFY(!watch.errors.isEmpty());
    // Every failed transfer must give the proxy's reason, word for word.
    for (const QString& error : std::as_const(watch.errors))
        QCOMPARE(error, reason);
}

void FaultsTest::faultyServer_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("fault"); // -1: nothing listens
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("alerts");
    QTest::addColumn<QString>("debug");
    QTest::addColumn<bool>("bodyDebug");
    QTest::addColumn<qint64>("bodyLimit");

    using Fault = FaultServer::Fault;
    const struct
    {
        const char* name;
        int fault;
        QString reason; // empty: the transfer succeeds
    } faults[] = {
        {"refused", -1, Refused},
        {"reset mid-body", int(Fault::ResetMidBody),
         QStringLiteral("Connexion interrompue avant la fin de la réponse")},
        {"stall", int(Fault::Stall), QStringLiteral("Le serveur ne répond plus")},
        {"garbage", int(Fault::Garbage), QStringLiteral("Réponse du serveur illisible")},
        {"endless body", int(Fault::EndlessBody), TooLarge},
        {"10 MB body", int(Fault::LargeBody), QString()},
        {"17 MB body", int(Fault::OversizedBody), TooLarge},
    };
    for (const ServiceWindow& service : serviceWindows()) {
        for (const auto& fault : faults) {
            // For example, the TV guide's limit is 65536, which is below LargeSize. Its 10 MB row
            // therefore expects TooLarge and the failure alerts. A window with the default limit
            // expects no error and its large-body alerts.
            QString reason = fault.reason;
            if (fault.fault == int(Fault::LargeBody) && service.bodyLimit < FaultServer::LargeSize)
                reason = TooLarge;
            const bool failed = !reason.isEmpty();
            QTest::addRow("%s, %s", qPrintable(service.name), fault.name)
                << service.name << fault.fault << reason
                << (failed ? service.failureAlerts(reason) : service.largeBodyAlerts)
                << (failed ? service.failureDebug(reason) : QString()) << (!failed && service.largeBodyDebug)
                << service.bodyLimit;
        }
    }
}

// Whatever the server does, the window says so in its own words, gives the cursor back, keeps
// no more than the body limit and leaves the settings as they were.
void FaultsTest::faultyServer()
{
    QFETCH(QString, window);
    QFETCH(int, fault);
    QFETCH(QString, reason);
    QFETCH(QStringList, alerts);
    QFETCH(QString, debug);
    QFETCH(bool, bodyDebug);
    QFETCH(qint64, bodyLimit);
    const ServiceWindow* service = serviceWindow(window);
    QVERIFY(service);
    std::unique_ptr<FaultServer> server;
    // Row -1 has no server. The account then points at the closed port.
    if (fault >= 0)
        server = std::make_unique<FaultServer>(FaultServer::Fault(fault));
    useAccount(server ? server->port() : m_closedPort);
    if (!server)
        TestEnvironment::useProxyAt(m_closedPort); // no front: the program meets the refusal itself
    const QByteArray settingsBefore = settingsFile();
    ModalRecorder recorder;
    if (!debug.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(debug));
    if (bodyDebug)
        QTest::ignoreMessage(QtDebugMsg, FaultServer::largeBody().constData());

    QPointer<QWidget> shown = service->create();
    // A short stall limit for the server that never answers, instead of the usual 30 seconds.
    TransferWatch watch(shown, fault == int(FaultServer::Fault::Stall) ? 300 : 0);
    service->start(shown);
    // Windows that save on the starting click are compared with the file as it stood just after
    // that click.
    const QByteArray settingsAtStart = service->savesOnStart ? settingsFile() : settingsBefore;
    const bool settled = QTest::qWaitFor(
        [&] {
            return watch.finished > 0 && !QApplication::overrideCursor() &&
                   recorder.texts.size() >= alerts.size();
        },
        Timeout);
    QCoreApplication::processEvents();

    QCOMPARE(recorder.texts, alerts);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY2(settled, "the transfer never ended");
    // A row with a reason needs at least one error. A row without one allows none, since each
    // error must equal the empty reason.
    QVERIFY(!watch.errors.isEmpty() || reason.isEmpty());
    for (const QString& error : std::as_const(watch.errors))
        QCOMPARE(error, reason);
    // No reply may have received more bytes than the window's limit.
    QVERIFY2(watch.largestBody <= bodyLimit, qPrintable(QString::number(watch.largestBody)));
    // The successful 10 MB row must have received exactly LargeSize bytes, which is the whole
    // body.
    if (reason.isEmpty())
        QCOMPARE(watch.largestBody, FaultServer::LargeSize);
    QCOMPARE(settingsFile(), settingsAtStart);
}

TAVLIN_TEST_MAIN(FaultsTest)
#include "tst_faults.moc"
