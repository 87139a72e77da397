/*
 * Exercises the application's settings store, main window, tray icon, tray menus and link opening
 * against a ProviderSim that stands in for the provider's web server. initTestCase starts the
 * simulator once and fixes two process-wide switches. init then runs before every test: it wipes
 * the settings, routes traffic through a loopback proxy to the simulator, stores the login "demo",
 * forgets earlier requests, publishes the build's own version and unfixes the date clock. Tests
 * observe results through ModalRecorder (the texts of alerts raised meanwhile), QSignalSpy,
 * UrlCatcher and WindowOpener::instance lookups. Tests that change a global switch (TrayProbe
 * override, open command, URL handlers) set it back before they return normally.
 */
#include "app/aboutformimpl.h"
#include "app/mainformimpl.h"
#include "app/startup.h"
#include "app/trayicon.h"
#include "app/trayprobe.h"
#include "base/buildconstants.h"
#include "base/datetext.h"
#include "base/scramble.h"
#include "base/settings.h"
#include "billing/invoicesformimpl.h"
#include "common/menucontrast.h"
#include "common/testsupport.h"
#include "common/urlcatcher.h"
#include "config/configurationformimpl.h"
#include "history/historyformimpl.h"
#include "net/httptransfer.h"
#include "providersim.h"
#include "telephony/telephonyformimpl.h"
#include "widgets/browser.h"
#include "widgets/windowopener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWindow>

#include <unistd.h>

// Qt Test runs the private slots in declaration order, calling init before each one, so m_sim and
// its recorded requests are shared across the whole run.
class TestApp : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;

    // Points the application's proxy at the simulator's port, so every HTTP request the windows
    // make, including the version check, reaches m_sim and is recorded there.
    void useSimulator() { TestEnvironment::useLoopbackProxy(m_sim.port()); }

    // Counts the recorded requests whose bytes contain "/version.php". Each request adds 0 or 1
    // because the bool converts to an int: two requests, one of them to /version.php, give 1.
    int versionRequests() const
    {
        int n = 0;
        for (const QByteArray& r : m_sim.requests())
            n += r.contains("/version.php");
        return n;
    }

private slots:
    // If listen() fails, every later network test would talk to nothing. An override of 1 makes
    // the tray look available to every Startup and TrayIcon, and a delay of 0 lets the version
    // request go out without a wait.
    void initTestCase()
    {
        QVERIFY(m_sim.listen());
        TrayProbe::setOverride(1);
        MainFormImpl::setUpdateCheckDelay(0);
    }

    // Resets the state that tests change, so that rows do not depend on each other.
    void init()
    {
        TestEnvironment::clearSettings();
        useSimulator();
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        m_sim.clearRequests();
        m_sim.setVersion(TAVLIN_VERSION_TEXT);
        // An empty function unfixes the date clock, undoing the fixed dates that dateLine and the
        // hover test install.
        DateText::setClock({});
    }

    // Checks that a key that was never written reads as a null string, while a stored empty string
    // reads as non-null but empty. An unset integer and a non-numeric one both read as 0.
    void settingsNullAndEmpty()
    {
        TestEnvironment::clearSettings();
        QVERIFY(Settings::string(Settings::Key::AccountLogin).isNull());
        Settings::setValue(Settings::Key::AccountLogin, QString());
        QVERIFY(!Settings::string(Settings::Key::AccountLogin).isNull());
        QVERIFY(Settings::string(Settings::Key::AccountLogin).isEmpty());
        QCOMPARE(Settings::integer(Settings::Key::ConnectionType), 0);
        // "huit" is not a number, so integer() gives 0 rather than failing.
        Settings::setValue(Settings::Key::ProxyPort, QStringLiteral("huit"));
        QCOMPARE(Settings::integer(Settings::Key::ProxyPort), 0);
        Settings::setPassword(Settings::Key::AccountPassword, QStringLiteral("abc"));
        // The raw QSettings value must equal scramble() of the password, while password() gives
        // back the text as typed.
        QCOMPARE(QSettings().value(Settings::Key::AccountPassword).toString(),
                 scramble(QStringLiteral("abc")));
        QCOMPARE(Settings::password(Settings::Key::AccountPassword), QStringLiteral("abc"));
    }

    // A settings file that cannot be written is told once, with why, however many changes fail.
    void settingsWriteFailure_data()
    {
        // Each row names one way to break the store and the expected reason, with %1 and %2 filled
        // in later.
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("reason"); // %1 the file, %2 its folder
        QTest::newRow("file is a folder") << "folder at file"
                                          << "%1 est un dossier";
        QTest::newRow("folder is a file") << "file at folder"
                                          << "%2 n'est pas un dossier";
        QTest::newRow("read-only file") << "read-only"
                                        << "le fichier %1 est en lecture seule";
    }

    // Sequence: one good write with no alert, then the store is broken, then three changes fail
    // with one alert between them, then a repair with no alert, then a second breakage with a
    // second alert. For example, folder /tmp/t with the template "%2 n'est pas un dossier" is
    // expected to give "Les réglages n'ont pas pu être enregistrés : /tmp/t n'est pas un dossier".
    void settingsWriteFailure()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, reason);
        // The Startup object lives for the whole test, and the recorder picks up any modal alert
        // raised meanwhile.
        Startup startup;
        const QString file = Settings::fileName();
        const QString folder = QFileInfo(file).absolutePath();
        ModalRecorder recorder;
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("avant"));
        // Lets queued work run, so that an alert from the successful write would show up before
        // the emptiness check.
        QCoreApplication::processEvents();
        QVERIFY(recorder.texts.isEmpty());

        if (breakage == QLatin1String("read-only")) {
            // Root ignores permission bits, so the read-only row could not fail a write there.
            if (::geteuid() == 0)
                QSKIP("root writes read-only files");
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        } else if (breakage == QLatin1String("folder at file")) {
            // Replaces the settings file with a folder of the same name.
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
        } else {
            // Removes the settings folder and puts a plain file at its path, so the folder cannot
            // be created again.
            QVERIFY(QDir(folder).removeRecursively());
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        // Undoes every kind of breakage whatever the row was: it restores owner read/write,
        // removes a folder at the file path, removes a file at the folder path, re-secures the
        // store and writes the login back. The guard also runs it at scope exit, which covers
        // early returns from failed checks and the breakage made at the end.
        const auto repair = [&] {
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QDir(file).removeRecursively();
            if (QFileInfo(folder).isFile())
                QFile::remove(folder);
            Settings::secureStore();
            Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        };
        auto repaired = qScopeGuard(repair);
        // Three failing changes in a row (two writes and a removal) must still give only one
        // alert.
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("perdu"));
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("perdu aussi"));
        Settings::remove(Settings::Key::AccountLogin);
        const QString expected =
            QStringLiteral("Les réglages n'ont pas pu être enregistrés : ") +
            QString(reason).replace(QLatin1String("%1"), file).replace(QLatin1String("%2"), folder);
        // The alert is awaited for up to 5 s rather than checked at once, since it may arrive
        // through the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.texts, QStringList{expected}, 5000);
        QCoreApplication::processEvents();
        // After more events are processed, still one alert: later failures did not add a second
        // one.
        QCOMPARE(recorder.texts.size(), 1);

        // Once writes go through again, they are silent, and the next failure is told again.
        repair();
        QCoreApplication::processEvents();
        // A successful write after the repair must add no alert.
        QCOMPARE(recorder.texts.size(), 1);
        // Breaks the store again as a file-is-a-folder case; the failure must be reported anew,
        // giving a second text.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("encore"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.texts.size(), 2, 5000);
    }

    // Widens the file to group/other read, then expects secureStore() to strip every group/other
    // bit while keeping owner read. A later write must not reopen read access, and the folder must
    // deny read and search to group and other.
    void settingsFileIsOwnerOnly()
    {
        const QString file = Settings::fileName();
        QFile::setPermissions(file,
                              QFile::permissions(file) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        Settings::secureStore();
        const auto loose = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                           QFileDevice::WriteOther;
        QVERIFY(!(QFileInfo(file).permissions() & loose));
        QVERIFY(QFileInfo(file).permissions() & QFileDevice::ReadOwner);
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("jdupont"));
        QVERIFY(!(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
        QVERIFY(!(QFileInfo(QFileInfo(file).absolutePath()).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup)));
    }

    // The rows expect French month names with their accents, a day without a leading zero, and a
    // leap day.
    void dateLine_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("line");
        QTest::newRow("1 janvier") << QDate(2027, 1, 1) << QStringLiteral("Nous sommes le 1 janvier 2027");
        QTest::newRow("5 décembre") << QDate(2026, 12, 5) << QStringLiteral("Nous sommes le 5 décembre 2026");
        QTest::newRow("août") << QDate(2026, 8, 15) << QStringLiteral("Nous sommes le 15 août 2026");
        QTest::newRow("février") << QDate(2028, 2, 29) << QStringLiteral("Nous sommes le 29 février 2028");
    }

    // The clock function returns the row's date, and the label must show the sentence as soon as
    // the window is shown.
    void dateLine()
    {
        QFETCH(QDate, date);
        QFETCH(QString, line);
        DateText::setClock([date] { return date; });
        MainFormImpl window;
        window.show();
        QCOMPARE(ui<QLabel>(window, "mpInfoLabel")->text(), line);
    }

    // Entering the invoice button replaces the info label with its description, and leaving it
    // puts the date line back, so the label has no stuck state after a hover.
    void hoverShowsDescriptionThenDate()
    {
        DateText::setClock([] { return QDate(2026, 12, 5); });
        MainFormImpl window;
        window.show();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(ui<MyButton>(window, "mpInvoiceButton"), &enter);
        QCOMPARE(ui<QLabel>(window, "mpInfoLabel")->text(), QStringLiteral("Vos factures"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(ui<MyButton>(window, "mpInvoiceButton"), &leave);
        QCOMPARE(ui<QLabel>(window, "mpInfoLabel")->text(), QStringLiteral("Nous sommes le 5 décembre 2026"));
    }

    // Connection types 2 and 3 are expected to be blocked; 0, 1 and the unknown value 7 are not.
    void telephonyGate_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("Freebox dégroupé") << 0 << false;
        QTest::newRow("Freebox IP/ADSL") << 1 << false;
        QTest::newRow("Sagem dégroupé") << 2 << true;
        QTest::newRow("Sagem IP/ADSL") << 3 << true;
        QTest::newRow("out of range") << 7 << false;
    }

    // When a type is blocked, showTel() must raise the gate alert and open no telephony window;
    // otherwise the window must exist and no gate alert is expected.
    void telephonyGate()
    {
        QFETCH(int, type);
        QFETCH(bool, blocked);
        Settings::setValue(Settings::Key::ConnectionType, type);
        MainFormImpl window;
        ModalRecorder recorder;
        window.showTel();
        const QString gate = QStringLiteral("Vous ne bénéficiez pas encore du service téléphonie.");
        QCOMPARE(recorder.texts.contains(gate), blocked);
        // The telephony window lives for the run: close it before its pages arrive.
        QCOMPARE(WindowOpener::instance<TelephonyFormImpl>().isNull(), blocked);
        // Deleting a null QPointer target is a no-op, so this line serves both cases.
        delete WindowOpener::instance<TelephonyFormImpl>();
    }

    // The rows expect surrounding blanks and line ends to be ignored and parts to compare as
    // numbers ("10.0" is later, leading zeros change nothing). An extra part is expected to make a
    // version later, and a very long part must still count as later rather than be dropped. Text
    // with anything but dotted numbers (HTML, words, a trailing dot, nothing) must never show an
    // update.
    void updateCheck_data()
    {
        QTest::addColumn<QByteArray>("published");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << QByteArray(TAVLIN_VERSION_TEXT) << false;
        QTest::newRow("newer") << QByteArray("2.1") << true;
        QTest::newRow("same with line break") << QByteArray(TAVLIN_VERSION_TEXT "\r\n") << false;
        QTest::newRow("newer between blanks") << QByteArray(" \t2.1\n") << true;
        QTest::newRow("10.0 is later") << QByteArray("10.0") << true;
        QTest::newRow("third number") << QByteArray(TAVLIN_VERSION_TEXT ".1") << true;
        QTest::newRow("missing number is 0") << QByteArray("2") << false;
        QTest::newRow("older") << QByteArray("1.9") << false;
        QTest::newRow("leading zeros") << QByteArray("02.00") << false;
        QTest::newRow("huge number") << QByteArray("2.100000000000000000000") << true;
        QTest::newRow("error page") << QByteArray("<html>3.0</html>") << false;
        QTest::newRow("words") << QByteArray("version 3") << false;
        QTest::newRow("trailing dot") << QByteArray("3.") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    // Waits up to 5 s for the window's HttpTransfer to report done, whose first argument these
    // rows expect to be false. Then the update button's visibility and the info label's update
    // sentence must both match the row's newer flag.
    void updateCheck()
    {
        QFETCH(QByteArray, published);
        QFETCH(bool, newer);
        m_sim.setVersion(published);
        MainFormImpl window;
        QSignalSpy done(window.findChild<HttpTransfer*>(), &HttpTransfer::done);
        window.show();
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(ui<MyButton>(window, "mpUpdateButton")->isVisible(), newer);
        QCOMPARE(ui<QLabel>(window, "mpInfoLabel")->text() ==
                     QStringLiteral("Une mise à jour est disponible"),
                 newer);
    }

    // Port "1" sends the proxy to a port the simulator does not use, so the version request cannot
    // succeed. The debug line from httpDone is declared as expected, and the check must leave no
    // button and raise no alert.
    void updateCheckFailureIsSilent()
    {
        Settings::setValue(Settings::Key::ProxyPort, QStringLiteral("1"));
        ModalRecorder recorder;
        MainFormImpl window;
        QSignalSpy done(window.findChild<HttpTransfer*>(), &HttpTransfer::done);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^MainFormImpl::httpDone\\(\\) : .+"));
        window.show();
        QVERIFY(done.wait(5000));
        QVERIFY(!ui<MyButton>(window, "mpUpdateButton")->isVisible());
        QVERIFY(recorder.texts.isEmpty());
    }

    // A second aboutTavlin() must raise the same window rather than open another. After a close,
    // the QPointer must go null within 2 s and the opener must forget the window, so the next call
    // builds a new visible one.
    void openerRaisesThenRecreates()
    {
        MainFormImpl window;
        window.aboutTavlin();
        QPointer<AboutFormImpl> first = WindowOpener::instance<AboutFormImpl>();
        QVERIFY(first);
        window.aboutTavlin();
        QCOMPARE(WindowOpener::instance<AboutFormImpl>().data(), first.data());
        first->close();
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 2000);
        QVERIFY(WindowOpener::instance<AboutFormImpl>().isNull());
        window.aboutTavlin();
        QVERIFY(WindowOpener::instance<AboutFormImpl>());
        QVERIFY(WindowOpener::instance<AboutFormImpl>()->isVisible());
        WindowOpener::instance<AboutFormImpl>()->close();
    }

    // With the tray available, an auto-started window stays hidden, starts no transfer and sends
    // no version request. Only once the window is shown does exactly one request arrive, within 5
    // s.
    void autoStartKeepsWindowHidden()
    {
        Settings::setValue(Settings::Key::AutoStart, true);
        Startup startup;
        startup.showMainWindow(true);
        QVERIFY(!startup.mainWindow()->isVisible());
        QVERIFY(transfersIdle(startup.mainWindow()));
        QCOMPARE(versionRequests(), 0);
        startup.mainWindow()->show();
        QTRY_COMPARE_WITH_TIMEOUT(versionRequests(), 1, 5000);
    }

    // With no tray to come back from, auto start shows the window anyway, and the iconify button
    // minimises it instead of hiding it. The override is set back to 1 for the tests that follow.
    void autoStartWithoutTrayShowsWindow()
    {
        Settings::setValue(Settings::Key::AutoStart, true);
        TrayProbe::setOverride(0);
        Startup startup;
        startup.showMainWindow(true);
        QVERIFY(startup.mainWindow()->isVisible());
        ui<MyButton>(startup.mainWindow(), "mpIconifyButton")->clicked();
        QVERIFY(startup.mainWindow()->isVisible());
        QVERIFY(startup.mainWindow()->isMinimized());
        TrayProbe::setOverride(1);
    }

    // Only a left click (Trigger) shows the window and emits clicked; a right click opens the
    // menu; a middle click does nothing; a double click emits doubleClicked without showing the
    // window.
    void trayActivation_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("showsWindow");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("doubleClicks");
        QTest::addColumn<bool>("menu");
        QTest::newRow("left click") << int(QSystemTrayIcon::Trigger) << true << 1 << 0 << false;
        QTest::newRow("right click") << int(QSystemTrayIcon::Context) << false << 0 << 0 << true;
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false << 0 << 0 << false;
        QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << false << 0 << 1 << false;
    }

    // The window is shown and then iconified, so visibility afterwards reflects only the tray
    // activation. The menu is hidden at the end so that a popup does not outlive the row.
    void trayActivation()
    {
        QFETCH(int, reason);
        QFETCH(bool, showsWindow);
        QFETCH(int, clicks);
        QFETCH(int, doubleClicks);
        QFETCH(bool, menu);
        Startup startup;
        MainFormImpl* window = startup.mainWindow();
        window->show();
        ui<MyButton>(window, "mpIconifyButton")->clicked();
        QVERIFY(!window->isVisible());
        TrayIcon* tray = startup.trayIcon();
        QCOMPARE(tray->toolTip(), QStringLiteral("Menu Tavlin"));
        QCOMPARE(tray->parentWidget(), window);
        QSignalSpy clicked(tray, &TrayIcon::clicked);
        QSignalSpy doubleClicked(tray, &TrayIcon::doubleClicked);
        tray->activate(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(window->isVisible(), showsWindow);
        QCOMPARE(clicked.count(), clicks);
        QCOMPARE(doubleClicked.count(), doubleClicks);
        QCOMPARE(startup.trayMenu()->isVisible(), menu);
        startup.trayMenu()->hide();
    }

    // "tray" is a left click on the tray icon made in the middle of the sequence, before the final
    // one.
    void trayBringsWindowBack_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("hidden") << QStringList{"hide"};
        QTest::newRow("minimised") << QStringList{"minimise"};
        QTest::newRow("minimised, restored, hidden") << QStringList{"minimise", "restore", "hide"};
        QTest::newRow("hidden twice") << QStringList{"hide", "tray", "hide"};
    }

    // However it left, a left click on the tray icon brings the main window back, normal, where
    // the user had put it. (Whether it is active only a window manager can tell.)
    void trayBringsWindowBack()
    {
        QFETCH(QStringList, steps);
        Startup startup;
        MainFormImpl* window = startup.mainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Moved as the window manager moves it, which the widget does not ask for.
        const QPoint placed = window->pos() + QPoint(37, 23);
        // Moves the platform window, not the widget, and waits because the widget's position
        // updates only once the move comes back as an event.
        window->windowHandle()->setPosition(placed);
        QTRY_COMPARE_WITH_TIMEOUT(window->pos(), placed, 2000);
        // Hides the window, minimises it, restores it or clicks the tray, following the row's
        // steps in order.
        for (const QString& step : steps) {
            if (step == QLatin1String("hide"))
                emit ui<MyButton>(window, "mpIconifyButton")->clicked();
            else if (step == QLatin1String("minimise"))
                emit ui<MyButton>(window, "mpMinimizeButton")->clicked();
            else if (step == QLatin1String("restore"))
                window->windowHandle()->showNormal();
            else
                startup.trayIcon()->activate(QSystemTrayIcon::Trigger);
        }
        // Afterwards the window must be visible, not minimised in either the widget or the
        // platform window state, and at the moved position.
        startup.trayIcon()->activate(QSystemTrayIcon::Trigger);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QVERIFY(!(window->windowHandle()->windowStates() & Qt::WindowMinimized));
        QCOMPARE(window->pos(), placed);
    }

    // An 80-character tooltip must reach the system icon cut to 63 characters, and a null pixmap
    // must still give a non-null shown icon. setIcon() changes what icon() returns, yet the system
    // icon keeps its cache key, so the picture on screen stays the same.
    void trayIconKeepsItsPicture()
    {
        QWidget parent;
        QMenu menu;
        TrayIcon tray(QPixmap(), QString(QLatin1Char('x')).repeated(80), &menu, &parent);
        tray.show();
        QVERIFY(tray.isShown());
        QVERIFY(tray.systemTrayIcon());
        QCOMPARE(tray.systemTrayIcon()->toolTip(), QString(QLatin1Char('x')).repeated(63));
        const QIcon shown = tray.systemTrayIcon()->icon();
        QVERIFY(!shown.isNull());
        QPixmap other(16, 16);
        other.fill(Qt::red);
        tray.setIcon(other);
        QCOMPARE(tray.icon().toImage(), other.toImage());
        QCOMPARE(tray.systemTrayIcon()->icon().cacheKey(), shown.cacheKey());
        tray.hide();
        QVERIFY(!tray.isShown());
    }

    void trayWaitsForAPanel()
    {
        // At logon the panel may come up after the program: the icon docks once it does.
        TrayProbe::setOverride(0);
        // Without a panel, show() marks the icon as shown but creates no system tray icon. Once
        // the probe reports a panel, the system icon must appear within 5 s with no further call,
        // carrying the same tooltip.
        QWidget parent;
        TrayIcon tray(QPixmap(), QStringLiteral("Menu Tavlin"), nullptr, &parent);
        tray.show();
        QVERIFY(tray.isShown());
        QVERIFY(!tray.systemTrayIcon());
        TrayProbe::setOverride(1);
        QTRY_VERIFY_WITH_TIMEOUT(tray.systemTrayIcon(), 5000);
        QCOMPARE(tray.systemTrayIcon()->toolTip(), QStringLiteral("Menu Tavlin"));
        tray.hide();
        QVERIFY(!tray.isShown());
    }

    // Expects ten entries, each text starting with seven spaces, with the second entry carrying
    // the mail submenu. Index 7 is Téléphonie and index 4 is Historique, so reordering the menu
    // breaks the triggers below.
    void trayMenu()
    {
        Startup startup;
        const QList<QAction*> actions = startup.trayMenu()->actions();
        QStringList texts;
        for (QAction* a : actions)
            texts << a->text();
        const QStringList expected = {"       Factures",   "       E-mails",    "       Débit",
                                      "       Ligne",      "       Historique", "       Contrôle",
                                      "       Télévision", "       Téléphonie", "       Infos réseau",
                                      "       &Quitter"};
        QCOMPARE(texts, expected);
        QCOMPARE(actions.at(1)->menu(), startup.mailMenu());

        // The telephony item reaches the main window's slot (its gate alert proves it).
        Settings::setValue(Settings::Key::ConnectionType, 3);
        ModalRecorder recorder;
        actions.at(7)->trigger();
        QCOMPARE(recorder.texts, QStringList{"Vous ne bénéficiez pas encore du service téléphonie."});

        // The history item opens the history window.
        actions.at(4)->trigger();
        QVERIFY(WindowOpener::instance<HistoryFormImpl>());
        delete WindowOpener::instance<HistoryFormImpl>();
    }

    // The active entry stands out from its band, chosen with the mouse or the keyboard, in the
    // tray menu and in its mail submenu.
    void trayMenuHighlight_data()
    {
        // Rows pick the tray menu or the mail submenu, mouse or keyboard activation, and an entry
        // index; the mail rows rely on the two mailboxes set up in the test.
        QTest::addColumn<bool>("mailMenu");
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<int>("entry");
        QTest::newRow("first entry, keyboard") << false << false << 0;
        QTest::newRow("an entry, mouse") << false << true << 2;
        QTest::newRow("quit entry, keyboard") << false << false << 9;
        QTest::newRow("mailbox, keyboard") << true << false << 1;
        QTest::newRow("mailbox, mouse") << true << true << 0;
    }

    // Two stored mailboxes give the mail submenu entries. The test pops the menu up, activates the
    // entry, waits until Qt reports it active, then measures its contrast at the text's x offset;
    // a ratio under 4.5 fails, with the measured value printed.
    void trayMenuHighlight()
    {
        QFETCH(bool, mailMenu);
        QFETCH(bool, mouse);
        QFETCH(int, entry);
        for (const char* login : {"alice", "bob"})
            Settings::setPassword(Settings::Key::mailbox(QLatin1String(login)), QStringLiteral("pw"));
        Startup startup;
        QMenu* menu = mailMenu ? startup.mailMenu() : startup.trayMenu();
        menu->popup(QPoint(40, 40));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QAction* action = menu->actions().at(entry);
        MenuContrast::activate(menu, action, mouse);
        QTRY_COMPARE_WITH_TIMEOUT(menu->activeAction(), action, 2000);
        // The tray menu's text starts right of its artwork strip; the mail menu has none.
        const double contrast = MenuContrast::ofEntry(menu, action, mailMenu ? 2 : 30);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
        menu->hide();
    }

    // The login in the page the webmail launcher serves, read as the browser would: the server
    // answers from this thread's event loop.
    static QString servedLogin(const QUrl& page)
    {
        // Sends a raw GET for the URL's path to its port on localhost. qWaitFor keeps the event
        // loop turning, which is what lets the in-process server answer. Reading stops at
        // "</html>" or when the peer closes, for up to 5 s.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(page.port()));
        socket.write("GET " + page.path().toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray reply;
        const bool read = QTest::qWaitFor(
            [&] {
                reply += socket.readAll();
                return reply.contains("</html>") || socket.state() == QAbstractSocket::UnconnectedState;
            },
            5000);
        // Extracts the value of the imapuser field. It gives "<no page>" when nothing arrived in
        // time and an empty string when the page has no such field.
        static const QRegularExpression field(QStringLiteral("name=\"imapuser\" value=\"([^\"]*)\""));
        if (!read)
            return QStringLiteral("<no page>");
        return field.match(QString::fromLatin1(reply)).captured(1);
    }

    void mailSubmenu_data()
    {
        // atStart is stored before Startup, added and removed change the settings afterwards,
        // shown is the expected entry list and chosen the entry to trigger. The rows expect logins
        // in alphabetical order, as in {"ancien", "demo"}.
        QTest::addColumn<QStringList>("atStart");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("no account") << QStringList() << QStringList() << QStringList() << QStringList() << "";
        QTest::newRow("three accounts") << QStringList{"alice", "bob", "carole"} << QStringList()
                                        << QStringList() << QStringList{"alice", "bob", "carole"} << "bob";
        // The entry chosen opens its own mailbox, not the one now at its former position.
        QTest::newRow("one removed after start") << QStringList{"demo", "vide"} << QStringList()
                                                 << QStringList{"demo"} << QStringList{"vide"} << "vide";
        QTest::newRow("one added after start") << QStringList{"demo"} << QStringList{"ancien"}
                                               << QStringList() << QStringList{"ancien", "demo"} << "demo";
        QTest::newRow("last one removed after start")
            << QStringList{"demo"} << QStringList() << QStringList{"demo"} << QStringList() << "";
    }

    // Mailboxes are changed after Startup on purpose, to prove that the submenu is rebuilt from
    // the current settings when aboutToShow fires rather than when it is built.
    void mailSubmenu()
    {
        QFETCH(QStringList, atStart);
        QFETCH(QStringList, added);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, shown);
        QFETCH(QString, chosen);
        for (const QString& login : atStart)
            Settings::setPassword(Settings::Key::mailbox(login), QStringLiteral("pw"));
        Startup startup;
        for (const QString& login : added)
            Settings::setPassword(Settings::Key::mailbox(login), QStringLiteral("pw"));
        for (const QString& login : removed)
            Settings::remove(Settings::Key::mailbox(login));
        // Emitting aboutToShow rebuilds the entries as a real opening would, without popping the
        // menu up.
        emit startup.mailMenu()->aboutToShow();
        const QList<QAction*> actions = startup.mailMenu()->actions();
        ModalRecorder recorder;
        // With no mailbox, one placeholder entry is expected, and triggering it opens the
        // add-email window.
        if (shown.isEmpty()) {
            QCOMPARE(actions.size(), 1);
            QCOMPARE(actions.first()->text(), QStringLiteral("Aucun e-mail configuré"));
            actions.first()->trigger();
            QCOMPARE(recorder.texts, QStringList{"AddEmailFormImpl"}); // the main window's addEmail()
            return;
        }
        QStringList texts;
        for (QAction* action : actions)
            texts << action->text();
        QCOMPARE(texts, shown);
        // The chosen mailbox goes to the webmail launcher, which hands a loopback page to the browser.
        UrlCatcher catcher;
        // Web URL opening goes to the catcher's open slot for the duration of the trigger only.
        catchWebUrls(&catcher, "open");
        actions.at(shown.indexOf(chosen))->trigger();
        releaseWebUrls();
        QVERIFY(recorder.texts.isEmpty());
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first().host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(servedLogin(catcher.urls.first()), chosen);
    }

    // Index 1 of three stored mailboxes is expected to give "bob", and an index past the end an
    // empty string.
    void mailBoxByIndex()
    {
        for (const char* login : {"alice", "bob", "carole"})
            Settings::setPassword(Settings::Key::mailbox(QLatin1String(login)), QStringLiteral("pw"));
        QCOMPARE(MainFormImpl::mailBoxLogin(1), QStringLiteral("bob"));
        QCOMPARE(MainFormImpl::mailBoxLogin(5), QString());
    }

    void invoicesNeedAnAccount_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("password");
        QTest::newRow("login only") << true << false;
        QTest::newRow("password only") << false << true;
        QTest::newRow("neither") << false << false;
    }

    // init's login is removed first, so each row controls both credentials. The configuration
    // window must open only when neither credential is stored, and the invoices window must exist
    // exactly when it did not.
    void invoicesNeedAnAccount()
    {
        QFETCH(bool, login);
        QFETCH(bool, password);
        Settings::remove(Settings::Key::AccountLogin);
        if (login)
            Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        if (password)
            Settings::setPassword(Settings::Key::AccountPassword, QStringLiteral("freebox"));
        MainFormImpl window;
        ModalRecorder recorder;
        window.showInvoices();
        const bool configuring = !WindowOpener::instance<ConfigurationFormImpl>().isNull();
        QCOMPARE(configuring, !login && !password);
        // Closed before its pages arrive, so no alert of it outlives this test.
        QCOMPARE(WindowOpener::instance<InvoicesFormImpl>().isNull(), configuring);
        delete WindowOpener::instance<InvoicesFormImpl>();
        if (configuring)
            WindowOpener::instance<ConfigurationFormImpl>()->close();
        // Waits up to 2 s for the configuration window to be gone, so that no window carries over
        // into the next test.
        QTRY_VERIFY_WITH_TIMEOUT(WindowOpener::instance<ConfigurationFormImpl>().isNull(), 2000);
    }

    void mainWindowLinks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::newRow("news") << QStringLiteral("mpNewsButton")
                              << QStringLiteral(TAVLIN_WEB_SCHEME "://" TAVLIN_WEB_HOST
                                                                  "/index.php?section=actualites");
        QTest::newRow("update") << QStringLiteral("mpUpdateButton")
                                << QStringLiteral(TAVLIN_WEB_SCHEME "://" TAVLIN_WEB_HOST
                                                                    "/index.php?section=telechargement");
        QTest::newRow("visit") << QStringLiteral("mpVisitButton")
                               << QStringLiteral(TAVLIN_WEB_SCHEME "://" TAVLIN_WEB_HOST);
    }

    // First the open succeeds: exactly the row's URL reaches the catcher and no alert is raised.
    // Then handing URLs to the method "missing" makes the open fail, which must raise the browser
    // alert.
    void mainWindowLinks()
    {
        QFETCH(QString, button);
        QFETCH(QString, target);
        UrlCatcher catcher;
        catchWebUrls(&catcher, "open");
        MainFormImpl window;
        ModalRecorder recorder;
        emit window.findChild<MyButton*>(button)->clicked();
        releaseWebUrls();
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(target)});
        QVERIFY(recorder.texts.isEmpty());

        catchWebUrls(&catcher, "missing");
        emit window.findChild<MyButton*>(button)->clicked();
        releaseWebUrls();
        QCOMPARE(recorder.texts, QStringList{"Impossible de trouver le navigateur Internet par défaut."});
    }

    // Where pages open through the desktop's command, a failure it reports after starting still
    // reaches the user, with the message of what could not be found.
    void openCommandFailure_data()
    {
        // Rows give the button, the exit code of a fake open command, the argument it must receive
        // and the alert expected (empty for none).
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("exitCode"); // -1: the command is not there
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("alert");
        const QString web = QStringLiteral("Impossible de trouver le navigateur Internet par défaut.");
        const QString mail = QStringLiteral("Impossible de trouver le client mail par défaut.");
        const QString news =
            QStringLiteral(TAVLIN_WEB_SCHEME "://" TAVLIN_WEB_HOST "/index.php?section=actualites");
        QTest::newRow("opened") << "mpNewsButton" << 0 << news << "";
        QTest::newRow("no browser") << "mpNewsButton" << 3 << news << web;
        QTest::newRow("browser failed")
            << "mpVisitButton" << 4 << TAVLIN_WEB_SCHEME "://" TAVLIN_WEB_HOST << web;
        QTest::newRow("no command") << "mpNewsButton" << -1 << "" << web;
        QTest::newRow("about page") << "mpContactButton" << 1
                                    << TAVLIN_WEB_SCHEME "://" TAVLIN_WEB_HOST "/index.php?section=contact"
                                    << web;
        QTest::newRow("mail client") << "mpTobelButton" << 3
                                     << "mailto:" TAVLIN_AUTHOR1_MAIL "?subject=tavlin" << mail;
    }

    // Writes a shell script named xdg-open into a temporary folder. The script saves its first
    // argument into "<script>.target" and exits with the row's code; with -1 no script is written.
    // Buttons not found on the main window are taken from the About window.
    void openCommandFailure()
    {
        QFETCH(QString, button);
        QFETCH(int, exitCode);
        QFETCH(QString, target);
        QFETCH(QString, alert);
        QTemporaryDir dir;
        const QString command = dir.filePath(QStringLiteral("xdg-open"));
        if (exitCode >= 0) {
            QFile script(command);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.target\"\nexit " +
                         QByteArray::number(exitCode) + "\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        Browser::useOpenCommand(command);
        MainFormImpl window;
        AboutFormImpl about;
        ModalRecorder recorder;
        MyButton* clicked = window.findChild<MyButton*>(button);
        emit(clicked ? clicked : about.findChild<MyButton*>(button))->clicked();
        // The command has ended once its process is gone.
        QTRY_VERIFY_WITH_TIMEOUT(qApp->findChildren<QProcess*>().isEmpty(), 5000);
        // Sets the open command back to the default before the checks, so a failed check does not
        // leave it for later tests.
        Browser::useOpenCommand(QString());
        QFile handed(command + QStringLiteral(".target"));
        // A missing .target file reads as an empty string, which is what the "no command" row
        // expects.
        QCOMPARE(handed.open(QIODevice::ReadOnly) ? QString::fromUtf8(handed.readAll()) : QString(), target);
        QCOMPARE(recorder.texts, alert.isEmpty() ? QStringList() : QStringList{alert});
    }

    void aboutLinks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("failure");
        const QString web = QStringLiteral("Impossible de trouver le navigateur Internet par défaut.");
        const QString mail = QStringLiteral("Impossible de trouver le client mail par défaut.");
        QTest::newRow("contact") << QStringLiteral("mpContactButton") << QStringLiteral(TAVLIN_WEB_SCHEME)
                                 << QStringLiteral(TAVLIN_WEB_SCHEME "://" TAVLIN_WEB_HOST
                                                                     "/index.php?section=contact")
                                 << web;
        QTest::newRow("donation") << QStringLiteral("mpDonationButton") << QStringLiteral(TAVLIN_WEB_SCHEME)
                                  << QStringLiteral(TAVLIN_WEB_SCHEME "://" TAVLIN_WEB_HOST
                                                                      "/index.php?section=soutenir")
                                  << web;
        QTest::newRow("first author")
            << QStringLiteral("mpTobelButton") << QStringLiteral("mailto")
            << QStringLiteral("mailto:" TAVLIN_AUTHOR1_MAIL "?subject=tavlin") << mail;
        QTest::newRow("fourth author") << QStringLiteral("mpEdwynButton") << QStringLiteral("mailto")
                                       << QStringLiteral("mailto:" TAVLIN_AUTHOR4_MAIL) << mail;
    }

    // Also checks the About window's title and that its version label shows the build's version. A
    // real left click must hand exactly the target URL to the scheme's handler with no alert. Once
    // the handler points at "missing", the same click must raise the alert for the missing kind of
    // program.
    void aboutLinks()
    {
        QFETCH(QString, button);
        QFETCH(QString, scheme);
        QFETCH(QString, target);
        QFETCH(QString, failure);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        AboutFormImpl about;
        QCOMPARE(about.windowTitle(), QStringLiteral("À propos"));
        QCOMPARE(ui<QLabel>(about, "mpVersionLabel")->text(), QStringLiteral(TAVLIN_VERSION_TEXT));
        ModalRecorder recorder;
        QTest::mouseClick(about.findChild<MyButton*>(button), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(target)});
        QVERIFY(recorder.texts.isEmpty());
        // Unregisters the handler before the failure half, so the next registration replaces
        // nothing.
        QDesktopServices::unsetUrlHandler(scheme);

        // Nothing can open the target (the handler cannot be invoked): the user is told
        // which kind of program is missing.
        QDesktopServices::setUrlHandler(scheme, &catcher, "missing");
        QTest::mouseClick(about.findChild<MyButton*>(button), Qt::LeftButton, {}, QPoint(2, 2));
        QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(recorder.texts, QStringList{failure});
    }
};

TAVLIN_TEST_MAIN(TestApp)
#include "tst_app.moc"
