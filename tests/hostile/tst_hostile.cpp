#include "tst_hostile.h"

#include "base/settings.h"
#include "common/testsupport.h"
#include "net/pageclient.h"

#include <QSignalSpy>

void HostileTest::initTestCase()
{
    QVERIFY(m_sim.listen());
    // Passwords made of the hostile characters. Dovecot's user file holds no ":" nor line
    // break: a line break is only tried as a password these users do not have.
    const QList<DovecotHarness::User> users{
        {"quotes", 1, "pa&ss=w\"o\\rd'"},
        {"markup", 2, "<b>100%25 #+x</b>"},
        {"wide", 3, "café€日本😀"},
        {"path", 1, "../../etc/passwd"},
    };
    m_dovecot = std::make_unique<DovecotHarness>();
    if (!m_dovecot->start(users, m_dovecotError))
        m_dovecot.reset();
}

void HostileTest::init()
{
    TestEnvironment::clearSettings();
    m_sim.clearRequests();
}

void HostileTest::useSimAsProxy(quint16 port)
{
    TestEnvironment::useLoopbackProxy(port);
}

QByteArray HostileTest::sentThroughSim(const QString& host, const QString& path)
{
    // The build's server of that name, with its scheme; any other name, in plain HTTP.
    Site site{host};
    for (const Site& known :
         {Sites::subscriber(), Sites::mailbox(), Sites::web(), Sites::rate(), Sites::tv()}) {
        if (known.host == host)
            site = known;
    }
    return sentThroughSim([&](PageClient& client) { return client.get(site, path); });
}

QByteArray HostileTest::sentThroughSim(const std::function<PageReply*(PageClient&)>& request)
{
    useSimAsProxy(m_sim.port());
    m_sim.clearRequests();
    // Built after the proxy and account are stored, as a window is.
    PageClient client(storedProxy(), storedAccount());
    QSignalSpy done(request(client), &PageReply::finished);
    if (!done.wait(10000))
        return "no reply";
    // Two requests (or none) mean the path split the one that was sent.
    const QList<QByteArray> received = m_sim.requests();
    return received.size() == 1 ? received.constFirst()
                                : "received " + QByteArray::number(received.size()) + " requests";
}

TAVLIN_TEST_MAIN(HostileTest)

#include "moc_tst_hostile.cpp"
