#include "app/aboutformimpl.h"
#include "app/mainformimpl.h"
#include "app/startup.h"
#include "app/trayicon.h"
#include "base/settings.h"
#include "common/testsupport.h"
#include "config/configurationformimpl.h"
#include "mail/emailformimpl.h"
#include "mail/mailaccounts.h"
#include "mail/notifierformimpl.h"
#include "widgets/windowopener.h"

#include <QGuiApplication>
#include <QTest>

// The program as a Wayland client: its windows are mapped by the compositor at the sizes they
// have under X, the tray goes through the panel's StatusNotifierItem host, and the popup shows
// wherever the compositor puts it.
class WaylandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        TestEnvironment::clearSettings();
        // An account, so that no first-run dialog comes; a proxy that refuses at once.
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        TestEnvironment::useLoopbackProxy(1);
        MailAccounts::store(QStringLiteral("demo"), QStringLiteral("freebox"));
    }

    void windows()
    {
        Startup startup;
        startup.showMainWindow(false);
        MainFormImpl* main = startup.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(main, 10000));
        QCOMPARE(main->size(), QSize(338, 273));
        QVERIFY(main->windowFlags() & Qt::FramelessWindowHint);
        // The panel's host is on the bus: the icon goes to it.
        QTRY_VERIFY_WITH_TIMEOUT(startup.trayIcon()->systemTrayIcon(), 10000);
        QVERIFY(startup.trayIcon()->systemTrayIcon()->isVisible());

        main->aboutTavlin();
        QVERIFY(QTest::qWaitForWindowExposed(WindowOpener::instance<AboutFormImpl>().data(), 10000));
        main->showMailAccounts();
        EmailFormImpl* accounts = WindowOpener::instance<EmailFormImpl>().data();
        QVERIFY(QTest::qWaitForWindowExposed(accounts, 10000));
        QCOMPARE(accounts->size(), QSize(389, 260));
        main->configureTavlin();
        QVERIFY(QTest::qWaitForWindowExposed(WindowOpener::instance<ConfigurationFormImpl>().data(), 10000));

        startup.notifier()->showPass({{QStringLiteral("demo"), 2}});
        QVERIFY(QTest::qWaitForWindowExposed(startup.notifier(), 10000));

        // Hidden to the tray and brought back by it.
        ui<MyButton>(main, "mpIconifyButton")->clicked();
        QTRY_VERIFY(!main->isVisible());
        startup.trayIcon()->activate(QSystemTrayIcon::Trigger);
        QVERIFY(QTest::qWaitForWindowExposed(main, 10000));
    }
};

TAVLIN_TEST_MAIN(WaylandTest)

#include "tst_wayland.moc"
