#include "app/startup.h"
#include "base/settings.h"
#include "common/testsupport.h"
#include "imapsim.h"
#include "mail/browserstub.h"
#include "mail/desktopnotifier.h"
#include "mail/mailaccounts.h"
#include "mail/notifierformimpl.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

using Unread = QList<QPair<QString, int>>;

namespace {

// The desktop's notification service as freedesktop.org's Desktop Notifications describe it, recording what it is
// asked, on a bus connection of its own.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice
    {
        QString app;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
    };
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    QList<Notice> notices;
    QList<uint> closed;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int)
    {
        notices.append({app, replaces, icon, summary, body, actions});
        return replaces != 0 ? replaces : uint(notices.size()) + 40;
    }
    void CloseNotification(uint id) { closed << id; }

signals:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);
};

} // namespace

class NotificationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_bus.isConnected(), "no private session bus");
        QVERIFY(m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_service,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    }
    void init()
    {
        TestEnvironment::clearSettings();
        m_service.notices.clear();
        m_service.closed.clear();
        m_service.capabilities = {QStringLiteral("actions"), QStringLiteral("body")};
        QVERIFY(m_bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void cleanup() { m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications")); }

    void body_data()
    {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("body");
        QTest::newRow("plain") << false
                               << QStringLiteral("a<b : 1 message non lu.\nzoe : 2 messages non lus.");
        QTest::newRow("markup") << true
                                << QStringLiteral(
                                       "<b>a&lt;b : 1 message non lu.</b>\n<b>zoe : 2 messages non lus.</b>");
    }
    void body()
    {
        QFETCH(bool, markup);
        QFETCH(QString, body);
        QCOMPARE(DesktopNotifier::body({{QStringLiteral("a<b"), 1}, {QStringLiteral("zoe"), 2}}, markup),
                 body);
    }

    void availability_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("available");
        QTest::newRow("with actions") << QStringList{"actions", "body"} << true << true;
        QTest::newRow("without actions") << QStringList{"body"} << true << false;
        QTest::newRow("no service") << QStringList{"actions"} << false << false;
    }
    void availability()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(bool, registered);
        QFETCH(bool, available);
        m_service.capabilities = capabilities;
        if (!registered)
            m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        DesktopNotifier notifier;
        QSignalSpy ready(&notifier, &DesktopNotifier::ready);
        notifier.probe();
        QVERIFY(ready.wait(5000));
        QCOMPARE(ready[0][0].toBool(), available);
        QCOMPARE(notifier.available(), available);
    }

    // One notification that each pass replaces; its actions open the mailboxes; once the user
    // closed it, it returns only when the counts change.
    void passes()
    {
        DesktopNotifier notifier;
        QSignalSpy ready(&notifier, &DesktopNotifier::ready);
        QSignalSpy chosen(&notifier, &DesktopNotifier::mailboxChosen);
        notifier.probe();
        QVERIFY(ready.wait(5000));

        const Unread first{{QStringLiteral("demo"), 3}, {QStringLiteral("zoe"), 1}};
        notifier.show(first);
        // A second pass before the service answered the first replaces it rather than stacking.
        notifier.show({{QStringLiteral("demo"), 4}});
        QTRY_COMPARE(m_service.notices.size(), 2);
        const FakeNotifications::Notice notice = m_service.notices[0];
        QCOMPARE(notice.app, QStringLiteral("Tavlin"));
        QCOMPARE(notice.replaces, 0u);
        QCOMPARE(notice.icon, QStringLiteral("tavlin"));
        QCOMPARE(notice.summary, QStringLiteral("Nouveaux e-mails"));
        QCOMPARE(notice.body, QStringLiteral("demo : 3 messages non lus.\nzoe : 1 message non lu."));
        QCOMPARE(notice.actions, (QStringList{"default", "Ouvrir", "open:demo", "demo", "open:zoe", "zoe"}));

        const uint id = m_service.notices[1].replaces;
        QCOMPARE(id, 41u);

        emit m_service.ActionInvoked(id, QStringLiteral("open:demo"));
        QVERIFY(chosen.wait(5000));
        QCOMPARE(chosen.last()[0].toString(), QStringLiteral("demo"));
        emit m_service.ActionInvoked(id, QStringLiteral("default"));
        QVERIFY(chosen.wait(5000));
        QCOMPARE(chosen.last()[0].toString(), QStringLiteral("demo"));
        emit m_service.ActionInvoked(id + 100, QStringLiteral("default")); // another program's
        QVERIFY(!chosen.wait(300));

        emit m_service.NotificationClosed(id, 2); // by the user
        QTest::qWait(200);
        notifier.show({{QStringLiteral("demo"), 4}});
        QTest::qWait(200);
        QCOMPARE(m_service.notices.size(), 2);
        notifier.show({{QStringLiteral("demo"), 5}});
        QTRY_COMPARE(m_service.notices.size(), 3);
        QCOMPARE(m_service.notices[2].replaces, 0u);

        notifier.show({});
        QTRY_COMPARE(m_service.closed.size(), 1);
    }

    // The program announces unread mail through the service, or through its popup when the user
    // turned that off.
    void startupUsesTheService_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("default") << QVariant() << true;
        QTest::newRow("switched off") << QVariant(false) << false;
    }
    void startupUsesTheService()
    {
        QFETCH(QVariant, setting);
        QFETCH(bool, desktop);
        ImapSim sim;
        sim.addDemoMailboxes();
        QVERIFY(sim.listen());
        Settings::setValue(Settings::Key::ImapAddress, QStringLiteral("127.0.0.1"));
        Settings::setValue(Settings::Key::ImapPort, sim.port());
        Settings::setValue(Settings::Key::Notification, true);
        if (setting.isValid())
            Settings::setValue(Settings::Key::DesktopNotifications, setting);
        MailAccounts::store(QStringLiteral("demo"), QStringLiteral("freebox"));
        BrowserStub browser;
        Startup startup;
        if (desktop) {
            QTRY_COMPARE_WITH_TIMEOUT(m_service.notices.size(), 1, 10000);
            QCOMPARE(m_service.notices[0].body, QStringLiteral("demo : 3 messages non lus."));
            QVERIFY(!startup.notifier()->isVisible());
            emit m_service.ActionInvoked(41, QStringLiteral("open:demo"));
            QTRY_COMPARE_WITH_TIMEOUT(browser.urls.size(), 1, 5000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(startup.notifier()->isVisible(), 10000);
            QCOMPARE(m_service.notices.size(), 0);
        }
    }

private:
    QDBusConnection m_bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
    FakeNotifications m_service;
};

TAVLIN_TEST_MAIN(NotificationsTest)

#include "tst_notifications.moc"
