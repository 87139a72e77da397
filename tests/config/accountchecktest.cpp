/*
 * Tests the configuration dialog's save and account check. Each test fills the dialog's widgets by
 * object name, then saves by calling saveSettings, clicking a button or pressing a key. It then
 * checks the stored settings, the request queued or received by the simulator m_sim, the alert
 * texts in m_alerts, and whether m_dialog has become null, which means the dialog has closed. The
 * check runs after each save and shows a wait cursor while it is under way, so the tests wait for
 * that cursor to go before judging the outcome.
 */
#include "tst_config.h"

#include "widgets/alertformimpl.h"
#include "widgets/modal.h"

#include "app/mainformimpl.h"
#include "base/buildconstants.h"
#include "base/scramble.h"
#include "base/settings.h"
#include "config/autostart.h"
#include "common/wiretarget.h"
#include "config/configurationformimpl.h"
#include "net/httptransfer.h"
#include "net/rawserver.h"
#include "widgets/windowopener.h"

#include <QRadioButton>

namespace Key = Settings::Key;

// In each row, "on" sets every box in the dialog. An empty offerRadio clicks no offer. The offer
// and autoConnect columns are the expected stored values, and description is the expected text of
// the main window's feature button.
void ConfigTest::saveWritesEveryKey_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("offerRadio");
    QTest::addColumn<int>("offer");
    QTest::addColumn<bool>("autoConnect");
    QTest::addColumn<QString>("description");
    // "on": activation, every option and the proxy box checked; "off": the opposite.
    QTest::newRow("on, offer changed")
        << true << "mpFreeBoxIPRadio" << 1 << false << "Suivi d'activation de votre ligne";
    // No radio is clicked in this row, so ConnectionType must stay at the 3 stored beforehand and
    // AutoConnect at the stored true.
    QTest::newRow("off, offer 3 kept")
        << false << "" << 3 << true << "Consultez vos caractéristiques de ligne";
}

// The check is aborted before the event loop runs: with the proxy box unchecked it would
// go to the real provider.
void ConfigTest::saveWritesEveryKey()
{
    QFETCH(bool, on);
    QFETCH(QString, offerRadio);
    QFETCH(int, offer);
    QFETCH(bool, autoConnect);
    QFETCH(QString, description);
    // Each key is stored with the opposite of what the dialog is about to be set to, so every
    // comparison after the save proves that the key was written.
    Settings::setValue(Key::ConnectionType, 3);
    Settings::setValue(Key::AutoConnect, true);
    Settings::setValue(Key::LineInfo, on ? "features" : "activation");
    Settings::setValue(Key::Archivage, !on);
    Settings::setValue(Key::UseProxy, !on);
    ConfigurationFormImpl* dialog = openDialog();
    ui<QLineEdit>(dialog->mainPage(), "mpLoginText")->setText(QStringLiteral("jean dupont"));
    ui<QLineEdit>(dialog->mainPage(), "mpPasswordText")->setText(QStringLiteral("a&b"));
    dialog->showConnectionTab();
    if (!offerRadio.isEmpty())
        clickRadio(dialog->connectionPage()->findChild<QRadioButton*>(offerRadio));
    QWidget* options = dialog->optionsPage();
    (on ? ui<QRadioButton>(options, "mpActivationRadio") : ui<QRadioButton>(options, "mpFeaturesRadio"))
        ->setChecked(true);
    ui<QCheckBox>(options, "mpAutoStartChkBox")->setChecked(on);
    ui<QCheckBox>(options, "mpNotificationChkBox")->setChecked(on);
    ui<QCheckBox>(options, "mpArchiveChkBox")->setChecked(on);
    QWidget* proxy = dialog->proxyPage();
    ui<QCheckBox>(proxy, "mpUseProxyChkBox")->setChecked(on);
    // The proxy group's enabled state follows the proxy checkbox.
    QCOMPARE(ui<QGroupBox>(proxy, "mpConfigProxyGroup")->isEnabled(), on);
    ui<QLineEdit>(proxy, "mpIPText")->setText(QStringLiteral("proxy.invalid"));
    ui<QLineEdit>(proxy, "mpPortText")->setText(QStringLiteral("3128"));
    ui<QLineEdit>(proxy, "mpLoginText")->setText(QStringLiteral("plogin"));
    ui<QLineEdit>(proxy, "mpPasswordText")->setText(QStringLiteral("ppass"));

    // The queue is copied before abort, so the test can read what the check would have sent.
    dialog->saveSettings();
    HttpTransfer* http = transferOf(dialog);
    const QList<HttpTransfer::QueuedRequest> queued = http->queuedRequests();
    http->abort();

    QCOMPARE(Settings::string(Key::AccountLogin), QStringLiteral("jean dupont"));
    // The password is compared in its raw stored form against scramble(), while Settings::password
    // below must give it back in plain text.
    QCOMPARE(QSettings().value(Key::AccountPassword).toString(), scramble(QStringLiteral("a&b")));
    QCOMPARE(Settings::integer(Key::ConnectionType), offer);
    QCOMPARE(Settings::boolean(Key::AutoConnect), autoConnect);
    QCOMPARE(Settings::string(Key::LineInfo), on ? QStringLiteral("activation") : QStringLiteral("features"));
    // The main window's feature button takes its description from the saved LineInfo: "activation"
    // gives "Suivi d'activation de votre ligne".
    QCOMPARE(ui<MyButton>(m_mainWindow, "mpFeatureButton")->description(), description);
    QCOMPARE(Settings::boolean(Key::AutoStart), on);
    // The auto-start file must exist exactly when auto start is on.
    QCOMPARE(QFile::exists(autoStartFile()), on);
    QCOMPARE(Settings::boolean(Key::Notification), on);
    // One entry per save, holding the notification state just saved.
    QCOMPARE(m_switches, QList<bool>{on});
    QCOMPARE(Settings::boolean(Key::Archivage), on);
    QCOMPARE(Settings::boolean(Key::UseProxy), on);
    QCOMPARE(Settings::string(Key::ProxyIP), QStringLiteral("proxy.invalid"));
    QCOMPARE(Settings::string(Key::ProxyPort), QStringLiteral("3128"));
    QCOMPARE(Settings::string(Key::ProxyLogin), QStringLiteral("plogin"));
    QCOMPARE(QSettings().value(Key::ProxyPassword).toString(), scramble(QStringLiteral("ppass")));
    QCOMPARE(Settings::password(Key::ProxyPassword), QStringLiteral("ppass"));

    // The check asks for what was just stored, values encoded, without a Referer.
    QCOMPARE(queued.size(), 1);
    // The space is sent as %20 and the & as %26, so "a&b" stays one pass value and does not start
    // a new parameter.
    const QByteArray query = "/suivi/suivi.pl?login=jean%20dupont&pass=a%26b";
    // With the proxy off, the request goes straight to the subscriber host with a path-only
    // target. With it on, it goes to proxy.invalid:3128 with the target that proxy expects.
    if (!on) {
        QCOMPARE(queued[0].host, QStringLiteral(TAVLIN_SUBSCRIBER_HOST));
        QCOMPARE(queued[0].bytes, "GET " + query +
                                      " HTTP/1.1\r\nHost: " TAVLIN_SUBSCRIBER_HOST
                                      "\r\nContent-Length: 0\r\n\r\n");
    } else {
        QCOMPARE(queued[0].host, QStringLiteral("proxy.invalid"));
        QCOMPARE(queued[0].port, quint16(3128));
        QVERIFY(queued[0].bytes.startsWith("GET " + proxiedTargetBase(Sites::subscriber()) + query + " HTTP/1.1\r\n"));
    }
    // The wait cursor is still up after abort.
    QVERIFY(QApplication::overrideCursor());
}

// With an account stored, the check uses it and is accepted, so the dialog closes. With none,
// nothing is written, an alert shows and the dialog stays open.
void ConfigTest::emptyAccountLeavesStore_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("stored account checked") << true << true;
    QTest::newRow("no account stays absent") << false << false;
}

void ConfigTest::emptyAccountLeavesStore()
{
    QFETCH(bool, stored);
    QFETCH(bool, accepted);
    if (stored)
        storeAccount(QStringLiteral("demo"), QStringLiteral("freebox"));
    ConfigurationFormImpl* dialog = openDialog();
    // Clearing both fields and saving must neither erase a stored account nor create the keys when
    // none exist.
    ui<QLineEdit>(dialog->mainPage(), "mpLoginText")->clear();
    ui<QLineEdit>(dialog->mainPage(), "mpPasswordText")->clear();
    dialog->saveSettings();
    QCOMPARE(Settings::contains(Key::AccountLogin), stored);
    QCOMPARE(Settings::contains(Key::AccountPassword), stored);
    if (stored) {
        QCOMPARE(Settings::string(Key::AccountLogin), QStringLiteral("demo"));
        QCOMPARE(Settings::password(Key::AccountPassword), QStringLiteral("freebox"));
    }
    // The cursor going marks the end of the check, so the dialog and alerts are read only after
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 10000);
    QCOMPARE(m_dialog.isNull(), accepted);
    QCOMPARE(m_alerts->texts.isEmpty(), accepted);
}

// The server column picks what answers the check. "sim" is the simulator. "closed" is a port with
// no listener. "empty" is a 200 reply with no body. "other" is a body where the marker is split by
// a tag.
void ConfigTest::accountCheck_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << "demo"
                              << "freebox"
                              << "sim" << true;
    QTest::newRow("marker in capitals") << "sansfreebox"
                                        << "freebox"
                                        << "sim" << true;
    QTest::newRow("wrong password") << "demo"
                                    << "wrong"
                                    << "sim" << false;
    QTest::newRow("network failure") << "demo"
                                     << "freebox"
                                     << "closed" << false;
    QTest::newRow("empty reply") << "demo"
                                 << "freebox"
                                 << "empty" << false;
    QTest::newRow("marker elsewhere") << "demo"
                                      << "freebox"
                                      << "other" << false;
}

void ConfigTest::accountCheck()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, server);
    QFETCH(bool, accepted);
    // Declared outside the branches so it lives through the whole check; "sim" and "closed" leave
    // it unused.
    RawServer raw;
    if (server == QLatin1String("closed")) {
        // The system hands out a free port, which is closed again at once, so the proxy connection
        // is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        TestEnvironment::useProxyAt(port);
    } else if (server == QLatin1String("empty")) {
        raw.addReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        useProxy(raw.port());
    } else if (server == QLatin1String("other")) {
        // The marker split by a tag is not the marker.
        raw.addReply("HTTP/1.1 200 OK\r\nContent-Length: 31\r\n\r\n<p>Votre <b>inscription</b></p>");
        useProxy(raw.port());
    }
    ConfigurationFormImpl* dialog = openDialog();
    ui<QLineEdit>(dialog->mainPage(), "mpLoginText")->setText(login);
    ui<QLineEdit>(dialog->mainPage(), "mpPasswordText")->setText(password);
    // The wait cursor must be up right after the click, so the check has started. A missing cursor
    // is mapped to an arrow, so the comparison fails instead of reading a null pointer.
    QTest::mouseClick(ui<MyButton>(dialog, "mpOKButton"), Qt::LeftButton);
    QCOMPARE(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
             Qt::WaitCursor);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 10000);
    // Accepted means the dialog closes with no alert. Refused means exactly one alert with the
    // check-failed text, and the dialog stays visible.
    if (accepted) {
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);
        QVERIFY(m_alerts->texts.isEmpty());
    } else {
        QCOMPARE(m_alerts->texts, QStringList{ConfigurationFormImpl::checkFailedMessage()});
        QVERIFY(!m_dialog.isNull());
        QVERIFY(m_dialog->isVisible());
    }
    // Saved whatever the answer.
    QCOMPARE(Settings::string(Key::AccountLogin), login);
    QCOMPARE(Settings::password(Key::AccountPassword), password);
    // Only the simulator keeps the requests it received. None of the row values need encoding, so
    // they appear on the wire as typed.
    if (server == QLatin1String("sim")) {
        QCOMPARE(m_sim.requests().size(), 1);
        QVERIFY(m_sim.requests()[0].startsWith(
            "GET " + proxiedTargetBase(Sites::subscriber()) + "/suivi/suivi.pl?login=" + login.toLatin1() +
            "&pass=" + password.toLatin1() + " HTTP/1.1\r\n"));
    }
}

// The message is a first sentence, a <BR>, then 23 spaces before the second sentence.
void ConfigTest::checkFailedMessageText()
{
    const QString message = ConfigurationFormImpl::checkFailedMessage();
    QCOMPARE(
        message,
        QStringLiteral("Nous vous conseillons de vérifier votre identifiant ainsi que votre mot de passe."
                       "<BR>") +
            QString(23, QLatin1Char(' ')) +
            QStringLiteral("Toutefois, pour continuer sans vérifier votre identifiant et votre mot de "
                           "passe, cliquez sur le bouton Annuler."));
}

// A refused check keeps the dialog open for a new try. The second save with the right password
// must close it without adding an alert, so the count stays at 1.
void ConfigTest::refusedThenAccepted()
{
    storeAccount(QStringLiteral("demo"), QStringLiteral("wrong"));
    ConfigurationFormImpl* dialog = openDialog();
    dialog->saveSettings();
    QTRY_COMPARE_WITH_TIMEOUT(m_alerts->texts.size(), 1, 10000);
    QVERIFY(!m_dialog.isNull());
    ui<QLineEdit>(dialog->mainPage(), "mpPasswordText")->setText(QStringLiteral("freebox"));
    dialog->saveSettings();
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);
    QCOMPARE(m_alerts->texts.size(), 1);
}

// Return in the login field, Enter in the proxy port field and Return on the dialog itself must
// each save and run the check.
void ConfigTest::returnKeySaves_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target");
    QTest::newRow("Return in login") << int(Qt::Key_Return) << "login";
    QTest::newRow("Enter in proxy port") << int(Qt::Key_Enter) << "proxy port";
    QTest::newRow("Return over the dialog") << int(Qt::Key_Return) << "dialog";
}

void ConfigTest::returnKeySaves()
{
    QFETCH(int, key);
    QFETCH(QString, target);
    ConfigurationFormImpl* dialog = openDialog();
    ui<QLineEdit>(dialog->mainPage(), "mpLoginText")->setText(QStringLiteral("demo"));
    ui<QLineEdit>(dialog->mainPage(), "mpPasswordText")->setText(QStringLiteral("freebox"));
    QWidget* edit = ui<QLineEdit>(dialog->mainPage(), "mpLoginText");
    if (target == QLatin1String("proxy port")) {
        dialog->showProxyTab();
        edit = ui<QLineEdit>(dialog->proxyPage(), "mpPortText");
    } else if (target == QLatin1String("dialog")) {
        edit = dialog;
    }
    // The login is read right after the key press, so the save must happen within it. The check
    // then closes the dialog after one request.
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(Settings::string(Key::AccountLogin), QStringLiteral("demo"));
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);
    QCOMPARE(m_sim.requests().size(), 1);
    QVERIFY(m_alerts->texts.isEmpty());
}

// Return closes the alert shown over the dialog, and only the alert: the dialog's own Return
// action (save and check again) must not fire behind it.
void ConfigTest::returnOnAlertStaysThere()
{
    // A wrong password, so the check is refused and an alert is shown.
    storeAccount(QStringLiteral("demo"), QStringLiteral("mauvais"));
    ConfigurationFormImpl* dialog = openDialog();
    int alerts = 0;
    // This answerer presses Return on the alert's message label and counts the alerts it is given.
    Modal::setAnswerer([&alerts](QDialog* shown) {
        ++alerts;
        if (auto* alert = qobject_cast<AlertFormImpl*>(shown))
            QTest::keyClick(ui<QLabel>(alert, "mpMsgLabel"), Qt::Key_Return);
        return int(QDialog::Accepted);
    });
    dialog->saveSettings();
    QTRY_COMPARE_WITH_TIMEOUT(alerts, 1, 5000);
    QVERIFY(!m_dialog.isNull());
    // Once pending events have run, no second check is queued, so the alert count and the single
    // request show that the dialog's Return action did not fire.
    QVERIFY(transfersIdle(m_dialog));
    QCOMPARE(alerts, 1);
    QCOMPARE(m_sim.requests().size(), 1);
    QVERIFY(!m_dialog.isNull());
}

// A keystroke is refused when it would take the port past 65535 or is not a digit. "65536" stops
// at "6553", "70000" stops at "7000", and "80a" stops at "80".
void ConfigTest::proxyPortTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("usual port") << "8080"
                                << "8080";
    QTest::newRow("last port") << "65535"
                               << "65535";
    QTest::newRow("past the last port") << "65536"
                                        << "6553";
    QTest::newRow("far past it") << "70000"
                                 << "7000";
    QTest::newRow("letters") << "80a"
                             << "80";
}

// 65536 + N would otherwise reach port N.
void ConfigTest::proxyPortTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ConfigurationFormImpl* dialog = openDialog();
    dialog->showProxyTab();
    // The port field sits in the group enabled by this box.
    ui<QCheckBox>(dialog->proxyPage(), "mpUseProxyChkBox")->setChecked(true);
    // Cleared so the field holds only the typed characters.
    ui<QLineEdit>(dialog->proxyPage(), "mpPortText")->clear();
    QTest::keyClicks(ui<QLineEdit>(dialog->proxyPage(), "mpPortText"), typed);
    QCOMPARE(ui<QLineEdit>(dialog->proxyPage(), "mpPortText")->text(), kept);
}

void ConfigTest::cancelWritesNothing()
{
    storeAccount(QStringLiteral("demo"), QStringLiteral("freebox"));
    ConfigurationFormImpl* dialog = openDialog();
    ui<QLineEdit>(dialog->mainPage(), "mpLoginText")->setText(QStringLiteral("autre"));
    ui<QCheckBox>(dialog->optionsPage(), "mpArchiveChkBox")->setChecked(true);
    // Before the cancel, the dialog has a page client and nothing queued.
    QVERIFY(transfersIdle(dialog));
    QTest::mouseClick(ui<MyButton>(dialog, "mpCancelButton"), Qt::LeftButton);
    // Gone with its transfers: nothing it did not send already can be sent.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 5000);
    // The login edit is dropped, the Archivage key is never created and the simulator receives no
    // request.
    QCOMPARE(Settings::string(Key::AccountLogin), QStringLiteral("demo"));
    QVERIFY(!Settings::contains(Key::Archivage));
    QVERIFY(m_sim.requests().isEmpty());
}

void ConfigTest::cancelWhileChecking()
{
    // The check stays pending, so the cancel lands in the middle of it.
    RawServer silent; // never answers
    useProxy(silent.port());
    ConfigurationFormImpl* dialog = openDialog();
    dialog->saveSettings();
    QVERIFY(QApplication::overrideCursor());
    QTest::mouseClick(ui<MyButton>(dialog, "mpCancelButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 5000);
    // Cancelling must also take down the wait cursor set for the check.
    QVERIFY(!QApplication::overrideCursor());
}

void ConfigTest::openTwiceRaisesSameDialog()
{
    ConfigurationFormImpl* first = WindowOpener::open<ConfigurationFormImpl>(m_mainWindow.get());
    m_dialog = first;
    // A second open gives back the same dialog and adds no other top-level window.
    QCOMPARE(WindowOpener::open<ConfigurationFormImpl>(m_mainWindow.get()), first);
    QCOMPARE(QApplication::topLevelWidgets().count(first), 1);
    QVERIFY(first->isVisible());
    first->close();
    // After close, the opener's instance pointer goes null. A later open then builds a new dialog
    // that reads the current settings, as "relu" shows.
    QTRY_VERIFY_WITH_TIMEOUT(WindowOpener::instance<ConfigurationFormImpl>().isNull(), 5000);

    Settings::setValue(Key::AccountLogin, QStringLiteral("relu"));
    ConfigurationFormImpl* second = WindowOpener::open<ConfigurationFormImpl>(m_mainWindow.get());
    m_dialog = second;
    QCOMPARE(ui<QLineEdit>(second->mainPage(), "mpLoginText")->text(), QStringLiteral("relu"));
}

void ConfigTest::notificationSwitch_data()
{
    QTest::addColumn<bool>("notify");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

// Each save tells the checker's owner the switch's state, whatever it was before.
void ConfigTest::notificationSwitch()
{
    QFETCH(bool, notify);
    storeAccount(QStringLiteral("demo"), QStringLiteral("freebox"));
    // The stored value is the opposite of the row's, and m_switches is emptied, so the one report
    // seen must come from this save.
    Settings::setValue(Key::Notification, !notify);
    m_switches.clear();
    ConfigurationFormImpl* dialog = openDialog();
    ui<QCheckBox>(dialog->optionsPage(), "mpNotificationChkBox")->setChecked(notify);
    dialog->saveSettings();
    QCOMPARE(Settings::boolean(Key::Notification), notify);
    QCOMPARE(m_switches, QList<bool>{notify});
    // Waiting for the dialog to close lets the check finish inside this test.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);
}
