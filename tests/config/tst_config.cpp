/*
 * Tests the configuration dialog against a simulated provider. initTestCase starts the simulator,
 * builds one main window for the whole run and records every save of the Notification setting in
 * m_switches. Before each test, init clears the settings, deletes the autostart entry, sends
 * requests through the loopback proxy to the simulator's port and arms a fresh ModalRecorder.
 * cleanup deletes whatever dialog is still open and requires that no override cursor remains.
 * Dialogs are opened through the main window's configure action, and their widgets are found by
 * object name with ui<T>.
 */
#include "tst_config.h"

#include "app/mainformimpl.h"
#include "app/trayprobe.h"
#include "base/settings.h"
#include "base/settingsnotifier.h"
#include "config/autostart.h"
#include "config/configurationformimpl.h"
#include "net/httptransfer.h"
#include "widgets/frameless.h"
#include "widgets/skin.h"
#include "widgets/windowopener.h"

#include <QRadioButton>

#include <algorithm>

namespace Key = Settings::Key;

void ConfigTest::useProxy(quint16 port)
{
    TestEnvironment::useLoopbackProxy(port);
}

void ConfigTest::storeAccount(const QString& login, const QString& password)
{
    Settings::setValue(Key::AccountLogin, login);
    Settings::setPassword(Key::AccountPassword, password);
}

// The main window opens or raises the dialog, and WindowOpener hands back the single instance.
// Keeping it in a QPointer makes m_dialog null once the dialog deletes itself on close.
ConfigurationFormImpl* ConfigTest::openDialog()
{
    m_mainWindow->configureTavlin();
    m_dialog = WindowOpener::instance<ConfigurationFormImpl>();
    return m_dialog;
}

// Returns the dialog's first HttpTransfer child, or null when it has none.
HttpTransfer* ConfigTest::transferOf(ConfigurationFormImpl* dialog)
{
    return dialog->findChild<HttpTransfer*>();
}

// The rank comes from the on-screen vertical order, not the button ids. indexOf gives -1 when the
// radio is not in the group.
int ConfigTest::rankFromTop(QWidget* page, QAbstractButton* radio)
{
    QList<QAbstractButton*> radios = ui<QButtonGroup>(page, "mpOfferButtonGroup")->buttons();
    std::sort(radios.begin(), radios.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->y() < b->y(); });
    return int(radios.indexOf(radio));
}

void ConfigTest::clickRadio(QAbstractButton* radio)
{
    // The click lands 5 pixels in from the left edge, halfway down, rather than at the centre
    // QTest uses by default.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
}

void ConfigTest::initTestCase()
{
    // The test case stops here if the simulator cannot listen, since init routes every request to
    // its port.
    QVERIFY(m_sim.listen());
    // The override is set before the main window is built.
    TrayProbe::setOverride(1);
    m_mainWindow = std::make_unique<MainFormImpl>();
    // Only Notification changes are recorded, each with the value read back when the signal
    // arrives.
    connect(SettingsNotifier::instance(), &SettingsNotifier::changed, this, [this](const QString& key) {
        if (key == Settings::Key::Notification)
            m_switches << Settings::boolean(key);
    });
}

void ConfigTest::init()
{
    TestEnvironment::clearSettings();
    QFile::remove(autoStartFile());
    useProxy(m_sim.port());
    m_sim.clearRequests();
    m_switches.clear();
    // emplace replaces any earlier recorder, so alerts from one test never count in the next.
    m_alerts.emplace();
}

void ConfigTest::cleanup()
{
    // The QPointer is null when the dialog already closed itself, and deleting null does nothing.
    delete m_dialog;
    // The wait cursor must be gone once the dialog is deleted, even if the dialog is deleted while
    // it is still busy.
    QVERIFY2(!QApplication::overrideCursor(), "the wait cursor outlived the dialog");
    m_alerts.reset();
}

// Checks the dialog's fixed geometry, its parent and flags, the page positions and which pages and
// buttons are visible. The connection page's auto-connect box is hidden but still enabled, and the
// background is the main-page image.
void ConfigTest::construction()
{
    ConfigurationFormImpl* dialog = openDialog();
    QCOMPARE(dialog->objectName(), QStringLiteral("ConfigurationFormImpl"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Tavlin - Configuration"));
    QCOMPARE(dialog->size(), QSize(411, 267));
    QCOMPARE(dialog->parentWidget(), m_mainWindow.get());
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog->mainPage()->pos(), QPoint(15, 50));
    QCOMPARE(dialog->connectionPage()->pos(), QPoint(15, 50));
    QCOMPARE(dialog->optionsPage()->pos(), QPoint(5, 50));
    QCOMPARE(dialog->proxyPage()->pos(), QPoint(15, 50));
    QVERIFY(dialog->mainPage()->isVisible());
    QVERIFY(!dialog->connectionPage()->isVisible());
    QVERIFY(!dialog->optionsPage()->isVisible());
    QVERIFY(!dialog->proxyPage()->isVisible());
    QVERIFY(!ui<MyButton>(dialog, "mpMainButton")->isVisible());
    QVERIFY(ui<MyButton>(dialog, "mpProxyButton")->isVisible());
    QVERIFY(ui<QCheckBox>(dialog->connectionPage(), "mpAutoConnectChkBox")->isHidden());
    QVERIFY(ui<QCheckBox>(dialog->connectionPage(), "mpAutoConnectChkBox")->isEnabled());
    QCOMPARE(Frameless::background(dialog).toImage(),
             Skin::pixmap(QStringLiteral("configuration_main.png")).toImage());
}

// Each tab button shows the tab as drawn on the page image it was made transparent under.
void ConfigTest::tabButtonLooks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("image");
    QTest::newRow("main") << "mpMainButton"
                          << "configuration_proxy.png";
    QTest::newRow("connection") << "mpConnectionButton"
                                << "configuration_proxy.png";
    QTest::newRow("options") << "mpOptionsButton"
                             << "configuration_proxy.png";
    QTest::newRow("proxy") << "mpProxyButton"
                           << "configuration_main.png";
}

void ConfigTest::tabButtonLooks()
{
    QFETCH(QString, button);
    QFETCH(QString, image);
    ConfigurationFormImpl* dialog = openDialog();
    dialog->showOptionsTab();
    auto* tab = dialog->findChild<MyButton*>(button);
    QVERIFY(tab && tab->transparency());
    // Button geometry is relative to the dialog, so it cuts out the part of the page image the
    // button covers. Both images are converted to RGB32 so that only the pixels are compared.
    const QImage expected = Skin::pixmap(image).toImage().copy(tab->geometry());
    QCOMPARE(tab->grab().toImage().convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
}

void ConfigTest::tabs_data()
{
    QTest::addColumn<QString>("button");
    // The page numbers follow the order of pages below: 0 main, 1 connection, 2 options, 3 proxy.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("image");
    QTest::newRow("connection") << "mpConnectionButton" << 1 << "configuration_connection.png";
    QTest::newRow("options") << "mpOptionsButton" << 2 << "configuration_options.png";
    QTest::newRow("proxy") << "mpProxyButton" << 3 << "configuration_proxy.png";
}

void ConfigTest::tabs()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(QString, image);
    ConfigurationFormImpl* dialog = openDialog();
    const QList<QWidget*> pages = {dialog->mainPage(), dialog->connectionPage(), dialog->optionsPage(),
                                   dialog->proxyPage()};
    const QList<MyButton*> buttons = {
        ui<MyButton>(dialog, "mpMainButton"), ui<MyButton>(dialog, "mpConnectionButton"),
        ui<MyButton>(dialog, "mpOptionsButton"), ui<MyButton>(dialog, "mpProxyButton")};
    QTest::mouseClick(dialog->findChild<MyButton*>(button), Qt::LeftButton);
    // After the click, exactly the chosen page is visible and its own tab button is the only one
    // hidden.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(pages[i]->isVisible(), i == page);
        QCOMPARE(buttons[i]->isVisible(), i != page);
    }
    QCOMPARE(Frameless::background(dialog).toImage(), Skin::pixmap(image).toImage());

    // The main button is visible again now that another tab is current, and clicking it restores
    // the main page and background.
    QTest::mouseClick(ui<MyButton>(dialog, "mpMainButton"), Qt::LeftButton);
    QVERIFY(dialog->mainPage()->isVisible());
    QVERIFY(!pages[page]->isVisible());
    QCOMPARE(Frameless::background(dialog).toImage(),
             Skin::pixmap(QStringLiteral("configuration_main.png")).toImage());
}

// Every value is stored before the dialog opens, since the fields are filled when it is built.
void ConfigTest::loadFillsFields()
{
    storeAccount(QStringLiteral("jdupont"), QStringLiteral("s3cret"));
    Settings::setValue(Key::AutoStart, true);
    Settings::setValue(Key::Archivage, true);
    Settings::setValue(Key::ProxyIP, QStringLiteral("proxy.local"));
    // A port that is not a number is loaded and shown as it is stored.
    Settings::setValue(Key::ProxyPort, QStringLiteral("huit"));
    Settings::setValue(Key::ProxyLogin, QStringLiteral("jd"));
    Settings::setPassword(Key::ProxyPassword, QStringLiteral("px&pass"));
    ConfigurationFormImpl* dialog = openDialog();
    QCOMPARE(ui<QLineEdit>(dialog->mainPage(), "mpLoginText")->text(), QStringLiteral("jdupont"));
    QCOMPARE(ui<QLineEdit>(dialog->mainPage(), "mpPasswordText")->text(), QStringLiteral("s3cret"));
    QCOMPARE(ui<QLineEdit>(dialog->mainPage(), "mpPasswordText")->echoMode(), QLineEdit::Password);
    QVERIFY(ui<QCheckBox>(dialog->optionsPage(), "mpAutoStartChkBox")->isChecked());
    QVERIFY(!ui<QCheckBox>(dialog->optionsPage(), "mpNotificationChkBox")->isChecked());
    QVERIFY(ui<QCheckBox>(dialog->optionsPage(), "mpArchiveChkBox")->isChecked());
    QWidget* proxy = dialog->proxyPage();
    // The use-proxy box comes up checked and its group enabled, although only the proxy fields
    // were set.
    QVERIFY(ui<QCheckBox>(proxy, "mpUseProxyChkBox")->isChecked());
    QVERIFY(ui<QGroupBox>(proxy, "mpConfigProxyGroup")->isEnabled());
    QCOMPARE(ui<QLineEdit>(proxy, "mpIPText")->text(), QStringLiteral("proxy.local"));
    QCOMPARE(ui<QLineEdit>(proxy, "mpPortText")->text(), QStringLiteral("huit"));
    QCOMPARE(ui<QLineEdit>(proxy, "mpLoginText")->text(), QStringLiteral("jd"));
    QCOMPARE(ui<QLineEdit>(proxy, "mpPasswordText")->text(), QStringLiteral("px&pass"));
    QCOMPARE(ui<QLineEdit>(proxy, "mpPasswordText")->echoMode(), QLineEdit::Password);

    // Unchecking the box disables the group, and with it every field inside the group.
    ui<QCheckBox>(proxy, "mpUseProxyChkBox")->setChecked(false);
    QVERIFY(!ui<QGroupBox>(proxy, "mpConfigProxyGroup")->isEnabled());
    QVERIFY(!ui<QLineEdit>(proxy, "mpPortText")->isEnabled());
}

void ConfigTest::loadChoices_data()
{
    QTest::addColumn<QVariant>("lineInfo");
    QTest::addColumn<int>("offer");
    QTest::addColumn<bool>("autoConnect");
    QTest::addColumn<bool>("activation");
    QTest::addColumn<int>("offerRank");
    QTest::addColumn<bool>("autoConnectShown");

    // The activation radio is chosen only for the exact lowercase value; other case, empty or
    // absent values all choose features.
    QTest::newRow("LineInfo activation") << QVariant("activation") << 0 << false << true << 0 << false;
    QTest::newRow("LineInfo features") << QVariant("features") << 0 << false << false << 0 << false;
    QTest::newRow("LineInfo empty") << QVariant("") << 0 << false << false << 0 << false;
    QTest::newRow("LineInfo absent") << QVariant() << 0 << false << false << 0 << false;
    QTest::newRow("LineInfo other case") << QVariant("Activation") << 0 << false << false << 0 << false;
    QTest::newRow("offer 0 Freebox dégroupé") << QVariant() << 0 << false << false << 0 << false;
    // Offer ids do not follow screen order: ids 0, 1, 2 and 3 appear at ranks 0, 2, 1 and 3.
    QTest::newRow("offer 1 Freebox IP/ADSL") << QVariant() << 1 << false << false << 2 << false;
    QTest::newRow("offer 2 Sagem dégroupé") << QVariant() << 2 << false << false << 1 << false;
    QTest::newRow("offer 3 Sagem IP/ADSL") << QVariant() << 3 << false << false << 3 << false;
    // A stored AutoConnect shows checked with offer 3 and is reset with offers 1 and 2.
    QTest::newRow("AutoConnect kept with offer 3") << QVariant() << 3 << true << false << 3 << true;
    QTest::newRow("AutoConnect reset with offer 1") << QVariant() << 1 << true << false << 2 << false;
    QTest::newRow("AutoConnect reset with offer 2") << QVariant() << 2 << true << false << 1 << false;
}

void ConfigTest::loadChoices()
{
    QFETCH(QVariant, lineInfo);
    QFETCH(int, offer);
    QFETCH(bool, autoConnect);
    QFETCH(bool, activation);
    QFETCH(int, offerRank);
    QFETCH(bool, autoConnectShown);
    // An invalid QVariant leaves the key unset instead of storing an empty value.
    if (lineInfo.isValid())
        Settings::setValue(Key::LineInfo, lineInfo);
    Settings::setValue(Key::ConnectionType, offer);
    Settings::setValue(Key::AutoConnect, autoConnect);
    ConfigurationFormImpl* dialog = openDialog();
    QCOMPARE(ui<QRadioButton>(dialog->optionsPage(), "mpActivationRadio")->isChecked(), activation);
    QCOMPARE(ui<QRadioButton>(dialog->optionsPage(), "mpFeaturesRadio")->isChecked(), !activation);
    QWidget* connection = dialog->connectionPage();
    // The checked id must be the stored offer itself, while its rank on screen is checked
    // separately below.
    QCOMPARE(ui<QButtonGroup>(connection, "mpOfferButtonGroup")->checkedId(), offer);
    QCOMPARE(rankFromTop(connection, ui<QButtonGroup>(connection, "mpOfferButtonGroup")->checkedButton()),
             offerRank);
    QCOMPARE(ui<QCheckBox>(connection, "mpAutoConnectChkBox")->isChecked(), autoConnectShown);
    // Loaded or not, the box itself stays out of sight.
    QVERIFY(ui<QCheckBox>(connection, "mpAutoConnectChkBox")->isHidden());
}

TAVLIN_TEST_MAIN(ConfigTest)

#include "moc_tst_config.cpp"
