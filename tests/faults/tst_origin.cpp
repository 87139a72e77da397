#include "common/testsupport.h"
#include "nginxorigin.h"
#include "providersim.h"
#include "servicewindows.h"
#include "tinyproxy.h"

#include "app/mainformimpl.h"
#include "base/settings.h"
#include "mail/mailboxcreation.h"
#include "net/site.h"

#include <QHostInfo>
#include <QPointer>

#include <memory>

namespace {

const int Timeout = 20000;

// The servers the program reaches over TLS, which nginx stands in front of.
QStringList secureHosts()
{
    QStringList hosts;
    for (const Site& site : {Sites::subscriber(), Sites::mailbox(), Sites::web()}) {
        if (site.secure)
            hosts << site.host;
    }
    return hosts;
}

} // namespace

// The windows that read the subscriber site, the mailbox-creation server and our web site,
// against a real web server as the https origin of the build's names: straight to its port 443,
// and through tinyproxy's CONNECT. Run inside a network namespace of the test's own
// (ownnetwork.sh), where those names lead to 127.0.0.1.
class OriginTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windows_data();
    void windows();

private:
    ProviderSim m_sim;
    std::unique_ptr<NginxOrigin> m_nginx;
    std::unique_ptr<TinyProxy> m_proxy;
};

void OriginTest::initTestCase()
{
    if (secureHosts().isEmpty())
        QSKIP("this build reaches none of its servers over https");
    for (const QString& host : secureHosts()) {
        const QHostInfo found = QHostInfo::fromName(host);
        QVERIFY2(!found.addresses().isEmpty() && found.addresses().constFirst().isLoopback(),
                 qPrintable(host + QStringLiteral(" does not lead to 127.0.0.1: run through ownnetwork.sh")));
    }
    MainFormImpl::setUpdateCheckDelay(0);
    QVERIFY(m_sim.listen());
    QString error;
    m_nginx = std::make_unique<NginxOrigin>();
    QVERIFY2(m_nginx->start(m_sim.port(), secureHosts(), TestEnvironment::tlsFile("server.pem"),
                            TestEnvironment::tlsFile("server.key"), error),
             qPrintable(error));
    // No upstream: tinyproxy opens its tunnels to the names itself, as at a subscriber's.
    m_proxy = std::make_unique<TinyProxy>();
    QVERIFY2(m_proxy->start(0, error), qPrintable(error));
}

void OriginTest::cleanup()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        window->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void OriginTest::windows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("viaProxy");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("alerts");

    struct Case
    {
        const char* window;
        QStringList pieces;
        QStringList alerts;
    };
    const QList<Case> cases = {
        {"line features", {"0145678912"}, {}},
        {"activation", {"tape"}, {}},
        // The list, then the telephone and television bands.
        {"invoices", {"Facture de février 2006", "Total : 130.05 euros TTC", "17.30 euros"}, {}},
        {"telephony", {"Liste des messages pour le 0145678912", "jean.dupont@free.fr"}, {}},
        {"network news", {"<BR>"}, {}},
        {"account check", {"accepted"}, {}},
        {"mailbox creation", {NewMailbox}, {MailboxCreation::createdMessage(NewMailbox, NewMailboxPassword)}},
        {"update check", {"Une mise à jour est disponible"}, {}},
    };
    for (const Case& c : cases) {
        QTest::addRow("%s, straight", c.window) << c.window << false << c.pieces << c.alerts;
        QTest::addRow("%s, through tinyproxy", c.window) << c.window << true << c.pieces << c.alerts;
    }
}

void OriginTest::windows()
{
    QFETCH(QString, window);
    QFETCH(bool, viaProxy);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, alerts);
    const ServiceWindow* service = serviceWindow(window);
    QVERIFY(service);
    TestEnvironment::clearSettings();
    TestEnvironment::useProxyAt(m_proxy->port());
    Settings::setValue(Settings::Key::UseProxy, viaProxy);
    Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
    Settings::setPassword(Settings::Key::AccountPassword, QStringLiteral("freebox"));
    Settings::setValue(Settings::Key::ConnectionType, 0);
    m_sim.clearRequests();
    const qsizetype before = m_nginx->requests().size();
    ModalRecorder recorder;

    QPointer<QWidget> shown = service->create();
    service->start(shown);
    const auto showsAll = [&] {
        const QString text = service->shown(shown);
        return std::all_of(pieces.cbegin(), pieces.cend(),
                           [&](const QString& piece) { return text.contains(piece); });
    };
    QVERIFY2(QTest::qWaitFor(showsAll, Timeout),
             qPrintable(service->shown(shown) + QStringLiteral(" | alerts: ") + recorder.texts.join(" / ")));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::overrideCursor(), nullptr, Timeout);
    QCOMPARE(recorder.texts, alerts);

    // Everything went through nginx, each request line in origin form as a browser writes it.
    QVERIFY(!m_sim.requests().isEmpty());
    const QStringList seen = m_nginx->requests().mid(before);
    QCOMPARE(seen.size(), m_sim.requests().size());
    for (const QString& line : seen)
        QVERIFY2(line.startsWith(QLatin1String("origin /")), qPrintable(line));
}

TAVLIN_TEST_MAIN(OriginTest)
#include "tst_origin.moc"
