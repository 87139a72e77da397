/*
 * Exercises DesktopNotifier, and the program's startup use of it, against a fake notification
 * service that the test exports on its own session-bus connection. initTestCase exports the fake
 * object once. init resets its recorded calls, capabilities and stall flag and claims the service
 * name; cleanup releases the name. Each test therefore starts with a registered, answering service
 * unless it unregisters or stalls it. Tests drive the notifier with unread counts, read back what
 * Notify received, and emit ActionInvoked or NotificationClosed themselves to play the desktop's
 * part. The last two tests run the whole Startup against an ImapSim server holding a demo account.
 */
#include "app/startup.h"
#include "base/settings.h"
#include "common/testsupport.h"
#include "imapsim.h"
#include "mail/browserstub.h"
#include "mail/desktopnotifier.h"
#include "mail/mailaccounts.h"
#include "mail/notifierformimpl.h"
#include "mail/unreadmail.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

using Unread = QList<QPair<QString, int>>;

namespace {

// The desktop's notification service as freedesktop.org's Desktop Notifications describe it, recording what
// it is asked, on a bus connection of its own.
class FakeNotifications : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One Notify call's arguments, kept in arrival order so tests can index notices by call.
    struct Notice
    {
        QString app;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    // Answer to GetCapabilities; the notifier counts the service as available only when "actions"
    // is listed, as availability_data checks.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    QList<Notice> notices;
    // Ids passed to CloseNotification, in call order.
    QList<uint> closed;
    // A service that hangs: Notify calls are recorded and never answered.
    bool stall = false;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    // Records the call and hands back an id: the one to replace when given, otherwise the number
    // of calls so far plus 40. So the first fresh notice gets 41, and after a stalled first call
    // the second gets 42. The last argument is ignored.
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int)
    {
        notices.append({app, replaces, icon, summary, body, actions, hints});
        // With a delayed reply the value returned below is not sent, and nothing here sends one
        // later, so the caller gets no answer.
        if (stall)
            setDelayedReply(true);
        return replaces != 0 ? replaces : uint(notices.size()) + 40;
    }
    void CloseNotification(uint id) { closed << id; }

signals:
    // The fake never emits these itself; tests emit them to act as the desktop reporting a click
    // or a closing.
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
        // The connection is opened when the test object is built; without a session bus nothing
        // below can run.
        QVERIFY2(m_bus.isConnected(), "no private session bus");
        // Exported once for the whole run; only the bus name comes and goes per test.
        QVERIFY(m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_service,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    }
    void init()
    {
        TestEnvironment::clearSettings();
        m_service.notices.clear();
        m_service.closed.clear();
        m_service.stall = false;
        m_service.capabilities = {QStringLiteral("actions"), QStringLiteral("body")};
        // Claimed again for every test because cleanup, and the no-service row, release it.
        QVERIFY(m_bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void cleanup() { m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications")); }

    // Expected bodies for two unread mailboxes: one line each, singular for 1 and plural for 2.
    // With markup, each count line is bold and names are escaped, so "a<b" becomes "a&lt;b".
    // New-mail lines follow the counts and are escaped the same way.
    void body_data()
    {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<bool>("withNewMail");
        QTest::addColumn<QString>("body");
        QTest::newRow("plain") << false << false
                               << QStringLiteral("a<b : 1 message non lu.\nzoe : 2 messages non lus.");
        QTest::newRow("markup") << true << false
                                << QStringLiteral(
                                       "<b>a&lt;b : 1 message non lu.</b>\n<b>zoe : 2 messages non lus.</b>");
        QTest::newRow("who wrote, plain")
            << false << true
            << QStringLiteral("a<b : 1 message non lu.\nzoe : 2 messages non lus.\nJean Martin — Facture de "
                              "décembre\nBob <b> — R&D");
        QTest::newRow("who wrote, markup")
            << true << true
            << QStringLiteral(
                   "<b>a&lt;b : 1 message non lu.</b>\n<b>zoe : 2 messages non lus.</b>\nJean Martin — "
                   "Facture de décembre\nBob &lt;b&gt; — R&amp;D");
    }
    void body()
    {
        QFETCH(bool, markup);
        QFETCH(bool, withNewMail);
        QFETCH(QString, body);
        DesktopNotifier::NewMail newMail;
        if (withNewMail) {
            newMail.insert(QStringLiteral("zoe"), {QStringLiteral("Jean Martin — Facture de décembre"),
                                                   QStringLiteral("Bob <b> — R&D")});
            // An account with no unread count; its line must appear in no expected body.
            newMail.insert(QStringLiteral("parti"), {QStringLiteral("not counted, not shown")});
        }
        QCOMPARE(
            DesktopNotifier::body({{QStringLiteral("a<b"), 1}, {QStringLiteral("zoe"), 2}}, markup, newMail),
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
    // Probing is asynchronous: ready carries the verdict, and available() must agree with it
    // afterwards.
    void availability()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(bool, registered);
        QFETCH(bool, available);
        m_service.capabilities = capabilities;
        // Released before the notifier exists, so its probe finds no owner of the name.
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
        // Calls reach the fake over the bus asynchronously, hence the retrying compare.
        QTRY_COMPARE(m_service.notices.size(), 2);
        const FakeNotifications::Notice notice = m_service.notices[0];
        QCOMPARE(notice.app, QStringLiteral("Tavlin"));
        // The first notice replaces nothing; the fake answers it with 41.
        QCOMPARE(notice.replaces, 0u);
        QCOMPARE(notice.icon, QStringLiteral("tavlin"));
        QCOMPARE(notice.summary, QStringLiteral("Nouveaux e-mails"));
        QCOMPARE(notice.body, QStringLiteral("demo : 3 messages non lus.\nzoe : 1 message non lu."));
        // Actions come in key and label pairs: the default action first, then one open: key per
        // mailbox, labelled with its name.
        QCOMPARE(notice.actions, (QStringList{"default", "Ouvrir", "open:demo", "demo", "open:zoe", "zoe"}));
        // Filed by the desktop under the program's entry, as mail, at the usual urgency (a byte).
        QCOMPARE(notice.hints.value(QStringLiteral("desktop-entry")), QVariant(QStringLiteral("tavlin")));
        QCOMPARE(notice.hints.value(QStringLiteral("category")), QVariant(QStringLiteral("email.arrived")));
        QCOMPARE(notice.hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(notice.hints.value(QStringLiteral("urgency")).toInt(), 1);

        // The second Notify carried the id the service gave the first, so both calls make one
        // notification.
        const uint id = m_service.notices[1].replaces;
        QCOMPARE(id, 41u);

        // Each open: action names its mailbox. The default action also yields demo, the only
        // mailbox of the latest pass.
        emit m_service.ActionInvoked(id, QStringLiteral("open:demo"));
        QVERIFY(chosen.wait(5000));
        QCOMPARE(chosen.last()[0].toString(), QStringLiteral("demo"));
        emit m_service.ActionInvoked(id, QStringLiteral("default"));
        QVERIFY(chosen.wait(5000));
        QCOMPARE(chosen.last()[0].toString(), QStringLiteral("demo"));
        // An action for an id the notifier never got back is ignored, so no choice arrives within
        // 300 ms.
        emit m_service.ActionInvoked(id + 100, QStringLiteral("default")); // another program's
        QVERIFY(!chosen.wait(300));

        emit m_service.NotificationClosed(id, 2); // by the user
        QTest::qWait(200);
        // These are the same counts as before the closing, so nothing is sent; the fixed waits
        // give any stray call time to arrive.
        notifier.show({{QStringLiteral("demo"), 4}});
        QTest::qWait(200);
        QCOMPARE(m_service.notices.size(), 2);
        // A changed count brings the notification back as a fresh one that replaces nothing, since
        // the old id is gone.
        notifier.show({{QStringLiteral("demo"), 5}});
        QTRY_COMPARE(m_service.notices.size(), 3);
        QCOMPARE(m_service.notices[2].replaces, 0u);

        // An empty pass withdraws the notification through CloseNotification.
        notifier.show({});
        QTRY_COMPARE(m_service.closed.size(), 1);
    }

    // A service that never answers did not show the notice: the popup shows it instead, and the
    // next pass asks the service again.
    void stalledServiceFallsBackToThePopup()
    {
        // An IMAP simulator and one stored account, so Startup can run its mail passes against
        // them.
        ImapSim sim;
        sim.addDemoMailboxes();
        QVERIFY(sim.listen());
        Settings::setValue(Settings::Key::ImapAddress, QStringLiteral("127.0.0.1"));
        Settings::setValue(Settings::Key::ImapPort, sim.port());
        MailAccounts::store(QStringLiteral("demo"), QStringLiteral("freebox"));
        // Set before Startup exists, so its first Notify is the one left unanswered.
        m_service.stall = true;
        // QSignalSpy needs the list type registered to record notShown's argument.
        qRegisterMetaType<Unread>();
        Startup startup;
        QSignalSpy ready(startup.desktopNotifier(), &DesktopNotifier::ready);
        QVERIFY(ready.wait(5000));
        QVERIFY(startup.desktopNotifier()->available());
        QSignalSpy notShown(startup.desktopNotifier(), &DesktopNotifier::notShown);
        const Unread unread{{QStringLiteral("demo"), 3}};
        // One pass with demo at 3 unread, fed straight into the unread-mail tracker.
        startup.unreadMail()->record(QStringLiteral("demo"), 3, QString());
        startup.unreadMail()->finishPass();
        QTRY_COMPARE(m_service.notices.size(), 1);
        // The call was made but the popup waits; it appears only once the notifier gives up on the
        // answer, within the ten seconds allowed below.
        QVERIFY(!startup.notifier()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(startup.notifier()->isVisible(), 10000);
        QCOMPARE(notShown.size(), 1);
        QCOMPARE(notShown[0][0].value<Unread>(), unread);
        QCOMPARE(ui<QTextBrowser>(*startup.notifier(), "mpInfoBrowser")->toPlainText().trimmed(),
                 QStringLiteral("demo : 3 messages non lus."));

        // The next pass, with the same counts, goes to the service again; answered, it stays there.
        m_service.stall = false;
        // The popup is closed before the next pass, so its visibility afterwards shows whether
        // that pass fell back again.
        startup.notifier()->reject();
        startup.unreadMail()->record(QStringLiteral("demo"), 3, QString());
        startup.unreadMail()->finishPass();
        // The counts are unchanged, yet a new Notify is sent because the earlier notice was never
        // shown; the fake answers it with 42.
        QTRY_COMPARE(m_service.notices.size(), 2);
        QCOMPARE(m_service.notices[1].body, QStringLiteral("demo : 3 messages non lus."));
        startup.unreadMail()->record(QStringLiteral("demo"), 4, QString());
        startup.unreadMail()->finishPass();
        QTRY_COMPARE(m_service.notices.size(), 3);
        QCOMPARE(m_service.notices[2].replaces, 42u); // the answered one is replaced
        QCOMPARE(notShown.size(), 1);
        QVERIFY(!startup.notifier()->isVisible());
    }

    // The program announces unread mail through the service, or through its popup when the user
    // turned that off.
    void startupUsesTheService_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<bool>("desktop");
        // An unset setting means the service is used; false sends the announcement to the popup.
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
        // Notifications as such are on in both rows; only the desktop setting differs.
        Settings::setValue(Settings::Key::Notification, true);
        if (setting.isValid())
            Settings::setValue(Settings::Key::DesktopNotifications, setting);
        MailAccounts::store(QStringLiteral("demo"), QStringLiteral("freebox"));
        // Records the URLs the program asks to open, checked after the open: action.
        BrowserStub browser;
        Startup startup;
        if (desktop) {
            // Startup fetches the counts from ImapSim itself; demo is expected at 3 unread.
            QTRY_COMPARE_WITH_TIMEOUT(m_service.notices.size(), 1, 10000);
            QCOMPARE(m_service.notices[0].body, QStringLiteral("demo : 3 messages non lus."));
            QVERIFY(!startup.notifier()->isVisible());
            // 41 is the id the fake gave this first notice.
            emit m_service.ActionInvoked(41, QStringLiteral("open:demo"));
            QTRY_COMPARE_WITH_TIMEOUT(browser.urls.size(), 1, 5000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(startup.notifier()->isVisible(), 10000);
            QCOMPARE(m_service.notices.size(), 0);
        }
    }

private:
    // A named connection of its own, opened when the test object is built and shared by every
    // test.
    QDBusConnection m_bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("service"));
    FakeNotifications m_service;
};

TAVLIN_TEST_MAIN(NotificationsTest)

#include "tst_notifications.moc"
