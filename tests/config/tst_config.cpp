#include "app/mainformimpl.h"
#include "app/settings.h"
#include "app/windowopener.h"
#include "common/testsupport.h"
#include "config/autostart.h"
#include "config/configurationformimpl.h"
#include "config/mailcheckercontrol.h"
#include "forms/configurationconnection.h"
#include "forms/configurationmain.h"
#include "forms/configurationoptions.h"
#include "forms/configurationproxy.h"
#include "net/httptransfer.h"
#include "net/rawserver.h"
#include "net/scramble.h"
#include "providersim.h"
#include "servers.h"
#include "widgets/frameless.h"
#include "widgets/skin.h"

#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>

#include <algorithm>
#include <memory>
#include <optional>

namespace Key = Settings::Key;

class FakeMailChecker : public MailCheckerControl
{
public:
    bool running = false;
    int starts = 0;
    int terminations = 0;
    bool isRunning() const override { return running; }
    void start() override
    {
        ++starts;
        running = true;
    }
    void terminate() override
    {
        ++terminations;
        running = false;
    }
};

// A desktop entry value as a launcher reads it: string escapes first, then the Exec quoting
// rules, then the "%%" field code. Returns no arguments for anything malformed.
namespace DesktopEntry {

QString unescapeString(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            out += next;
        }
    }
    return out;
}

std::optional<QString> expandFieldCodes(const QString& argument)
{
    QString out;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] != QLatin1Char('%')) {
            out += argument[i];
            continue;
        }
        if (i + 1 == argument.size() || argument[i + 1] != QLatin1Char('%'))
            return std::nullopt;
        out += QLatin1Char('%');
        ++i;
    }
    return out;
}

QStringList execArguments(const QString& value)
{
    const QString exec = unescapeString(value);
    const QString escapable = QStringLiteral("\"`$\\");
    QStringList args;
    QString current;
    bool quoted = false;
    bool started = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size() && escapable.contains(exec[i + 1]))
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                     c == QLatin1Char('$'))
                return {};
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            quoted = started = true;
        } else if (c == QLatin1Char(' ')) {
            if (started)
                args << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (quoted)
        return {};
    if (started)
        args << current;
    QStringList expanded;
    for (const QString& arg : args) {
        const std::optional<QString> e = expandFieldCodes(arg);
        if (!e)
            return {};
        expanded << *e;
    }
    return expanded;
}

// The raw value of `key` in the [Desktop Entry] group; null when absent.
QString value(const QByteArray& file, const QString& key)
{
    const QStringList lines = QString::fromUtf8(file).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

} // namespace DesktopEntry

class TestConfig : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;
    std::unique_ptr<MainFormImpl> m_mainWindow;
    FakeMailChecker m_checker;
    std::optional<ModalRecorder> m_alerts;
    QPointer<ConfigurationFormImpl> m_dialog;

    void useProxy(quint16 port)
    {
        Settings::setValue(Key::UseProxy, true);
        Settings::setValue(Key::ProxyIP, QStringLiteral("127.0.0.1"));
        Settings::setValue(Key::ProxyPort, QString::number(port));
    }

    void storeAccount(const QString& login, const QString& password)
    {
        Settings::setValue(Key::AccountLogin, login);
        Settings::setPassword(Key::AccountPassword, password);
    }

    ConfigurationFormImpl* openDialog()
    {
        m_dialog = new ConfigurationFormImpl(m_mainWindow.get());
        m_dialog->show();
        return m_dialog;
    }

    HttpTransfer* transferOf(ConfigurationFormImpl* dialog) { return dialog->findChild<HttpTransfer*>(); }

    // Which radio of the offer box it is, counted from the top.
    static int rankFromTop(ConfigurationConnection* page, QAbstractButton* radio)
    {
        QList<QAbstractButton*> radios = page->mpOfferButtonGroup->buttons();
        std::sort(radios.begin(), radios.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->y() < b->y(); });
        return int(radios.indexOf(radio));
    }

    static void clickRadio(QAbstractButton* radio)
    {
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sim.listen());
        MainFormImpl::setTrayAvailableOverride(1);
        m_mainWindow = std::make_unique<MainFormImpl>();
    }

    void init()
    {
        TestEnvironment::clearSettings();
        QFile::remove(autoStartFile());
        useProxy(m_sim.port());
        m_sim.clearRequests();
        m_checker = FakeMailChecker();
        setMailChecker(&m_checker);
        m_alerts.emplace();
    }

    void cleanup()
    {
        delete m_dialog;
        QVERIFY2(!QApplication::overrideCursor(), "the wait cursor outlived the dialog");
        m_alerts.reset();
        setMailChecker(nullptr);
    }

    void construction()
    {
        ConfigurationFormImpl* dialog = openDialog();
        QCOMPARE(dialog->objectName(), QStringLiteral("ConfigurationFormImpl"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Tavlin - Configuration"));
        QCOMPARE(dialog->size(), QSize(411, 267));
        QVERIFY(!dialog->parentWidget());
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
        QVERIFY(!dialog->mpMainButton->isVisible());
        QVERIFY(dialog->mpProxyButton->isVisible());
        QVERIFY(dialog->connectionPage()->mpAutoConnectChkBox->isHidden());
        QVERIFY(dialog->connectionPage()->mpAutoConnectChkBox->isEnabled());
        QCOMPARE(Frameless::background(dialog).toImage(),
                 Skin::pixmap(QStringLiteral("configuration_main.png")).toImage());
    }

    // Each tab button shows the tab as drawn on the page image it was made transparent under.
    void tabButtonLooks_data()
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

    void tabButtonLooks()
    {
        QFETCH(QString, button);
        QFETCH(QString, image);
        ConfigurationFormImpl* dialog = openDialog();
        dialog->showOptionsTab();
        auto* tab = dialog->findChild<MyButton*>(button);
        QVERIFY(tab && tab->transparency());
        const QImage expected = Skin::pixmap(image).toImage().copy(tab->geometry());
        QCOMPARE(tab->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
    }

    void tabs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("image");
        QTest::newRow("connection") << "mpConnectionButton" << 1 << "configuration_connection.png";
        QTest::newRow("options") << "mpOptionsButton" << 2 << "configuration_options.png";
        QTest::newRow("proxy") << "mpProxyButton" << 3 << "configuration_proxy.png";
    }

    void tabs()
    {
        QFETCH(QString, button);
        QFETCH(int, page);
        QFETCH(QString, image);
        ConfigurationFormImpl* dialog = openDialog();
        const QList<QWidget*> pages = {dialog->mainPage(), dialog->connectionPage(), dialog->optionsPage(),
                                       dialog->proxyPage()};
        const QList<MyButton*> buttons = {dialog->mpMainButton, dialog->mpConnectionButton,
                                          dialog->mpOptionsButton, dialog->mpProxyButton};
        QTest::mouseClick(dialog->findChild<MyButton*>(button), Qt::LeftButton);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(pages[i]->isVisible(), i == page);
            QCOMPARE(buttons[i]->isVisible(), i != page);
        }
        QCOMPARE(Frameless::background(dialog).toImage(), Skin::pixmap(image).toImage());

        QTest::mouseClick(dialog->mpMainButton, Qt::LeftButton);
        QVERIFY(dialog->mainPage()->isVisible());
        QVERIFY(!pages[page]->isVisible());
        QCOMPARE(Frameless::background(dialog).toImage(),
                 Skin::pixmap(QStringLiteral("configuration_main.png")).toImage());
    }

    void loadFillsFields()
    {
        storeAccount(QStringLiteral("jdupont"), QStringLiteral("s3cret"));
        Settings::setValue(Key::AutoStart, true);
        Settings::setValue(Key::Archivage, true);
        Settings::setValue(Key::ProxyIP, QStringLiteral("proxy.local"));
        Settings::setValue(Key::ProxyPort, QStringLiteral("huit"));
        Settings::setValue(Key::ProxyLogin, QStringLiteral("jd"));
        Settings::setPassword(Key::ProxyPassword, QStringLiteral("px&pass"));
        ConfigurationFormImpl* dialog = openDialog();
        QCOMPARE(dialog->mainPage()->mpLoginText->text(), QStringLiteral("jdupont"));
        QCOMPARE(dialog->mainPage()->mpPasswordText->text(), QStringLiteral("s3cret"));
        QCOMPARE(dialog->mainPage()->mpPasswordText->echoMode(), QLineEdit::Password);
        QVERIFY(dialog->optionsPage()->mpAutoStartChkBox->isChecked());
        QVERIFY(!dialog->optionsPage()->mpNotificationChkBox->isChecked());
        QVERIFY(dialog->optionsPage()->mpArchiveChkBox->isChecked());
        ConfigurationProxy* proxy = dialog->proxyPage();
        QVERIFY(proxy->mpUseProxyChkBox->isChecked());
        QVERIFY(proxy->mpConfigProxyGroup->isEnabled());
        QCOMPARE(proxy->mpIPText->text(), QStringLiteral("proxy.local"));
        QCOMPARE(proxy->mpPortText->text(), QStringLiteral("huit"));
        QCOMPARE(proxy->mpLoginText->text(), QStringLiteral("jd"));
        QCOMPARE(proxy->mpPasswordText->text(), QStringLiteral("px&pass"));
        QCOMPARE(proxy->mpPasswordText->echoMode(), QLineEdit::Password);

        proxy->mpUseProxyChkBox->setChecked(false);
        QVERIFY(!proxy->mpConfigProxyGroup->isEnabled());
        QVERIFY(!proxy->mpPortText->isEnabled());
    }

    void loadChoices_data()
    {
        QTest::addColumn<QVariant>("lineInfo");
        QTest::addColumn<int>("offer");
        QTest::addColumn<bool>("autoConnect");
        QTest::addColumn<bool>("activation");
        QTest::addColumn<int>("offerRank");
        QTest::addColumn<bool>("autoConnectShown");

        QTest::newRow("LineInfo activation") << QVariant("activation") << 0 << false << true << 0 << false;
        QTest::newRow("LineInfo features") << QVariant("features") << 0 << false << false << 0 << false;
        QTest::newRow("LineInfo empty") << QVariant("") << 0 << false << false << 0 << false;
        QTest::newRow("LineInfo absent") << QVariant() << 0 << false << false << 0 << false;
        QTest::newRow("LineInfo other case") << QVariant("Activation") << 0 << false << false << 0 << false;
        QTest::newRow("offer 0 Freebox dégroupé") << QVariant() << 0 << false << false << 0 << false;
        QTest::newRow("offer 1 Freebox IP/ADSL") << QVariant() << 1 << false << false << 2 << false;
        QTest::newRow("offer 2 Sagem dégroupé") << QVariant() << 2 << false << false << 1 << false;
        QTest::newRow("offer 3 Sagem IP/ADSL") << QVariant() << 3 << false << false << 3 << false;
        QTest::newRow("AutoConnect kept with offer 3") << QVariant() << 3 << true << false << 3 << true;
        QTest::newRow("AutoConnect reset with offer 1") << QVariant() << 1 << true << false << 2 << false;
        QTest::newRow("AutoConnect reset with offer 2") << QVariant() << 2 << true << false << 1 << false;
    }

    void loadChoices()
    {
        QFETCH(QVariant, lineInfo);
        QFETCH(int, offer);
        QFETCH(bool, autoConnect);
        QFETCH(bool, activation);
        QFETCH(int, offerRank);
        QFETCH(bool, autoConnectShown);
        if (lineInfo.isValid())
            Settings::setValue(Key::LineInfo, lineInfo);
        Settings::setValue(Key::ConnectionType, offer);
        Settings::setValue(Key::AutoConnect, autoConnect);
        ConfigurationFormImpl* dialog = openDialog();
        QCOMPARE(dialog->optionsPage()->mpActivationRadio->isChecked(), activation);
        QCOMPARE(dialog->optionsPage()->mpFeaturesRadio->isChecked(), !activation);
        ConfigurationConnection* connection = dialog->connectionPage();
        QCOMPARE(connection->mpOfferButtonGroup->checkedId(), offer);
        QCOMPARE(rankFromTop(connection, connection->mpOfferButtonGroup->checkedButton()), offerRank);
        QCOMPARE(connection->mpAutoConnectChkBox->isChecked(), autoConnectShown);
        // Loaded or not, the box itself stays out of sight.
        QVERIFY(connection->mpAutoConnectChkBox->isHidden());
    }

    void saveWritesEveryKey_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("offerRadio");
        QTest::addColumn<int>("offer");
        QTest::addColumn<bool>("autoConnect");
        QTest::addColumn<QString>("description");
        // "on": activation, every option and the proxy box checked; "off": the opposite.
        QTest::newRow("on, offer changed")
            << true << "mpFreeBoxIPRadio" << 1 << false << "Suivi d'activation de votre ligne";
        QTest::newRow("off, offer 3 kept")
            << false << "" << 3 << true << "Consultez vos caractéristiques de ligne";
    }

    // The check is aborted before the event loop runs: with the proxy box unchecked it would
    // go to the real provider.
    void saveWritesEveryKey()
    {
        QFETCH(bool, on);
        QFETCH(QString, offerRadio);
        QFETCH(int, offer);
        QFETCH(bool, autoConnect);
        QFETCH(QString, description);
        Settings::setValue(Key::ConnectionType, 3);
        Settings::setValue(Key::AutoConnect, true);
        Settings::setValue(Key::LineInfo, on ? "features" : "activation");
        Settings::setValue(Key::Archivage, !on);
        Settings::setValue(Key::UseProxy, !on);
        ConfigurationFormImpl* dialog = openDialog();
        dialog->mainPage()->mpLoginText->setText(QStringLiteral("jean dupont"));
        dialog->mainPage()->mpPasswordText->setText(QStringLiteral("a&b"));
        dialog->showConnectionTab();
        if (!offerRadio.isEmpty())
            clickRadio(dialog->connectionPage()->findChild<QRadioButton*>(offerRadio));
        ConfigurationOptions* options = dialog->optionsPage();
        (on ? options->mpActivationRadio : options->mpFeaturesRadio)->setChecked(true);
        options->mpAutoStartChkBox->setChecked(on);
        options->mpNotificationChkBox->setChecked(on);
        options->mpArchiveChkBox->setChecked(on);
        ConfigurationProxy* proxy = dialog->proxyPage();
        proxy->mpUseProxyChkBox->setChecked(on);
        QCOMPARE(proxy->mpConfigProxyGroup->isEnabled(), on);
        proxy->mpIPText->setText(QStringLiteral("proxy.invalid"));
        proxy->mpPortText->setText(QStringLiteral("3128"));
        proxy->mpLoginText->setText(QStringLiteral("plogin"));
        proxy->mpPasswordText->setText(QStringLiteral("ppass"));

        dialog->saveSettings();
        HttpTransfer* http = transferOf(dialog);
        const QList<HttpTransfer::QueuedRequest> queued = http->queuedRequests();
        http->abort();

        QCOMPARE(Settings::string(Key::AccountLogin), QStringLiteral("jean dupont"));
        QCOMPARE(QSettings().value(Key::AccountPassword).toString(), scramble(QStringLiteral("a&b")));
        QCOMPARE(Settings::integer(Key::ConnectionType), offer);
        QCOMPARE(Settings::boolean(Key::AutoConnect), autoConnect);
        QCOMPARE(Settings::string(Key::LineInfo),
                 on ? QStringLiteral("activation") : QStringLiteral("features"));
        QCOMPARE(m_mainWindow->mpFeatureButton->description(), description);
        QCOMPARE(Settings::boolean(Key::AutoStart), on);
        QCOMPARE(QFile::exists(autoStartFile()), on);
        QCOMPARE(Settings::boolean(Key::Notification), on);
        QCOMPARE(m_checker.running, on);
        QCOMPARE(Settings::boolean(Key::Archivage), on);
        QCOMPARE(Settings::boolean(Key::UseProxy), on);
        QCOMPARE(Settings::string(Key::ProxyIP), QStringLiteral("proxy.invalid"));
        QCOMPARE(Settings::string(Key::ProxyPort), QStringLiteral("3128"));
        QCOMPARE(Settings::string(Key::ProxyLogin), QStringLiteral("plogin"));
        QCOMPARE(QSettings().value(Key::ProxyPassword).toString(), scramble(QStringLiteral("ppass")));
        QCOMPARE(Settings::password(Key::ProxyPassword), QStringLiteral("ppass"));

        // The check asks for what was just stored, values encoded, without a Referer.
        QCOMPARE(queued.size(), 1);
        const QByteArray query = "/suivi/suivi.pl?login=jean%20dupont&pass=a%26b";
        if (!on) {
            QCOMPARE(queued[0].host, QStringLiteral(TAVLIN_SUBSCRIBER_HOST));
            QCOMPARE(queued[0].bytes, "GET " + query +
                                          " HTTP/1.1\r\nHost: " TAVLIN_SUBSCRIBER_HOST
                                          "\r\nContent-Length: 0\r\n\r\n");
        } else {
            QCOMPARE(queued[0].host, QStringLiteral("proxy.invalid"));
            QCOMPARE(queued[0].port, quint16(3128));
            QVERIFY(
                queued[0].bytes.startsWith("GET http://" TAVLIN_SUBSCRIBER_HOST + query + " HTTP/1.1\r\n"));
        }
        QVERIFY(QApplication::overrideCursor());
    }

    void emptyAccountLeavesStore_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("stored account checked") << true << true;
        QTest::newRow("no account stays absent") << false << false;
    }

    void emptyAccountLeavesStore()
    {
        QFETCH(bool, stored);
        QFETCH(bool, accepted);
        if (stored)
            storeAccount(QStringLiteral("demo"), QStringLiteral("freebox"));
        ConfigurationFormImpl* dialog = openDialog();
        dialog->mainPage()->mpLoginText->clear();
        dialog->mainPage()->mpPasswordText->clear();
        dialog->saveSettings();
        QCOMPARE(Settings::contains(Key::AccountLogin), stored);
        QCOMPARE(Settings::contains(Key::AccountPassword), stored);
        if (stored) {
            QCOMPARE(Settings::string(Key::AccountLogin), QStringLiteral("demo"));
            QCOMPARE(Settings::password(Key::AccountPassword), QStringLiteral("freebox"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 10000);
        QCOMPARE(m_dialog.isNull(), accepted);
        QCOMPARE(m_alerts->texts.isEmpty(), accepted);
    }

    void accountCheck_data()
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

    void accountCheck()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, server);
        QFETCH(bool, accepted);
        RawServer raw;
        if (server == QLatin1String("closed")) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            useProxy(port);
        } else if (server == QLatin1String("empty")) {
            raw.addReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
            useProxy(raw.port());
        } else if (server == QLatin1String("other")) {
            // The marker split by a tag is not the marker.
            raw.addReply("HTTP/1.1 200 OK\r\nContent-Length: 31\r\n\r\n<p>Votre <b>inscription</b></p>");
            useProxy(raw.port());
        }
        ConfigurationFormImpl* dialog = openDialog();
        dialog->mainPage()->mpLoginText->setText(login);
        dialog->mainPage()->mpPasswordText->setText(password);
        QTest::mouseClick(dialog->mpOKButton, Qt::LeftButton);
        QCOMPARE(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
                 Qt::WaitCursor);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 10000);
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
        if (server == QLatin1String("sim")) {
            QCOMPARE(m_sim.requests().size(), 1);
            QVERIFY(m_sim.requests()[0].startsWith(
                "GET http://" TAVLIN_SUBSCRIBER_HOST "/suivi/suivi.pl?login=" + login.toLatin1() +
                "&pass=" + password.toLatin1() + " HTTP/1.1\r\n"));
        }
    }

    void checkFailedMessageText()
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

    void refusedThenAccepted()
    {
        storeAccount(QStringLiteral("demo"), QStringLiteral("wrong"));
        ConfigurationFormImpl* dialog = openDialog();
        dialog->saveSettings();
        QTRY_COMPARE_WITH_TIMEOUT(m_alerts->texts.size(), 1, 10000);
        QVERIFY(!m_dialog.isNull());
        dialog->mainPage()->mpPasswordText->setText(QStringLiteral("freebox"));
        dialog->saveSettings();
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);
        QCOMPARE(m_alerts->texts.size(), 1);
    }

    void returnKeySaves_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("proxyPage");
        QTest::newRow("Return in login") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter in proxy port") << int(Qt::Key_Enter) << true;
    }

    void returnKeySaves()
    {
        QFETCH(int, key);
        QFETCH(bool, proxyPage);
        ConfigurationFormImpl* dialog = openDialog();
        dialog->mainPage()->mpLoginText->setText(QStringLiteral("demo"));
        dialog->mainPage()->mpPasswordText->setText(QStringLiteral("freebox"));
        QLineEdit* edit = dialog->mainPage()->mpLoginText;
        if (proxyPage) {
            dialog->showProxyTab();
            edit = dialog->proxyPage()->mpPortText;
        }
        QTest::keyClick(edit, Qt::Key(key));
        QCOMPARE(Settings::string(Key::AccountLogin), QStringLiteral("demo"));
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);
        QCOMPARE(m_sim.requests().size(), 1);
        QVERIFY(m_alerts->texts.isEmpty());
    }

    void cancelWritesNothing()
    {
        storeAccount(QStringLiteral("demo"), QStringLiteral("freebox"));
        ConfigurationFormImpl* dialog = openDialog();
        dialog->mainPage()->mpLoginText->setText(QStringLiteral("autre"));
        dialog->optionsPage()->mpArchiveChkBox->setChecked(true);
        QTest::mouseClick(dialog->mpCancelButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 5000);
        QCOMPARE(Settings::string(Key::AccountLogin), QStringLiteral("demo"));
        QVERIFY(!Settings::contains(Key::Archivage));
        QVERIFY(m_sim.requests().isEmpty());
    }

    void cancelWhileChecking()
    {
        RawServer silent; // never answers
        useProxy(silent.port());
        ConfigurationFormImpl* dialog = openDialog();
        dialog->saveSettings();
        QVERIFY(QApplication::overrideCursor());
        QTest::mouseClick(dialog->mpCancelButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 5000);
        QVERIFY(!QApplication::overrideCursor());
    }

    void openTwiceRaisesSameDialog()
    {
        ConfigurationFormImpl* first = WindowOpener::open<ConfigurationFormImpl>(m_mainWindow.get());
        m_dialog = first;
        QCOMPARE(WindowOpener::open<ConfigurationFormImpl>(m_mainWindow.get()), first);
        QCOMPARE(QApplication::topLevelWidgets().count(first), 1);
        QVERIFY(first->isVisible());
        first->close();
        QTRY_VERIFY_WITH_TIMEOUT(WindowOpener::instance<ConfigurationFormImpl>().isNull(), 5000);

        Settings::setValue(Key::AccountLogin, QStringLiteral("relu"));
        ConfigurationFormImpl* second = WindowOpener::open<ConfigurationFormImpl>(m_mainWindow.get());
        m_dialog = second;
        QCOMPARE(second->mainPage()->mpLoginText->text(), QStringLiteral("relu"));
    }

    void mailChecker_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("terminations");
        QTest::newRow("on, stopped: started") << true << true << false << 1 << 0;
        QTest::newRow("on, running: left") << true << true << true << 0 << 0;
        QTest::newRow("off, running: terminated") << true << false << true << 0 << 1;
        QTest::newRow("off, stopped: left") << true << false << false << 0 << 0;
        QTest::newRow("no checker yet") << false << true << false << 0 << 0;
    }

    void mailChecker()
    {
        QFETCH(bool, registered);
        QFETCH(bool, notify);
        QFETCH(bool, running);
        QFETCH(int, starts);
        QFETCH(int, terminations);
        storeAccount(QStringLiteral("demo"), QStringLiteral("freebox"));
        m_checker.running = running;
        if (!registered)
            setMailChecker(nullptr);
        ConfigurationFormImpl* dialog = openDialog();
        dialog->optionsPage()->mpNotificationChkBox->setChecked(notify);
        dialog->saveSettings();
        QCOMPARE(Settings::boolean(Key::Notification), notify);
        QCOMPARE(m_checker.starts, starts);
        QCOMPARE(m_checker.terminations, terminations);
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);
    }

    void autoStartFollowsBox()
    {
        storeAccount(QStringLiteral("demo"), QStringLiteral("freebox"));
        ConfigurationFormImpl* dialog = openDialog();
        dialog->optionsPage()->mpAutoStartChkBox->setChecked(true);
        dialog->saveSettings();
        QVERIFY(QFile::exists(autoStartFile()));
        QVERIFY(autoStartFile().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/"));
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);

        dialog = openDialog();
        QVERIFY(dialog->optionsPage()->mpAutoStartChkBox->isChecked());
        dialog->optionsPage()->mpAutoStartChkBox->setChecked(false);
        dialog->saveSettings();
        QVERIFY(!QFile::exists(autoStartFile()));
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);
        QSettings settings;
        QVERIFY(!settings.contains(QStringLiteral("Microsoft/Windows/CurrentVersion/Run/Tavlin")));
        QVERIFY(!settings.contains(QStringLiteral("/Microsoft/Windows/CurrentVersion/Run/Tavlin")));
    }

    void autoStartEntry_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::newRow("space") << "mes programmes";
        QTest::newRow("double quote") << "le \"bon\" dossier";
        QTest::newRow("dollar") << "$HOME";
        QTest::newRow("percent") << "100% %f %%";
        QTest::newRow("backslash") << "a\\b\\\\c";
        QTest::newRow("backtick") << "`id`";
        QTest::newRow("apostrophe and accents") << "l'été";
        QTest::newRow("everything") << "\"$`\\% ;&|*";
    }

    void autoStartEntry()
    {
        QFETCH(QString, directory);
        QTemporaryDir base;
        const QString dir = base.path() + QLatin1Char('/') + directory;
        QVERIFY(QDir().mkpath(dir));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir));
        const QString cwd = QDir::currentPath();
        setAutoStart(true);
        QVERIFY(QDir::setCurrent(previous));

        QFile file(autoStartFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        const QString program =
            cwd + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(DesktopEntry::execArguments(DesktopEntry::value(contents, QStringLiteral("Exec"))),
                 QStringList{program});
        QCOMPARE(DesktopEntry::unescapeString(DesktopEntry::value(contents, QStringLiteral("Path"))), cwd);
        QCOMPARE(DesktopEntry::value(contents, QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(DesktopEntry::value(contents, QStringLiteral("Name")), QStringLiteral("Tavlin"));

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(validator, {autoStartFile()});
        QVERIFY(process.waitForFinished(30000));
        const QByteArray output = process.readAll();
        QVERIFY2(process.exitCode() == 0 && !output.contains("error"), output.constData());

        setAutoStart(false);
        QVERIFY(!QFile::exists(autoStartFile()));
    }

    void execParserRejectsMalformed_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << "\"/a b/c\"" << QStringList{"/a b/c"};
        QTest::newRow("unescaped dollar") << "\"/a$b\"" << QStringList{};
        QTest::newRow("lone percent") << "\"/a%b\"" << QStringList{};
        QTest::newRow("unterminated") << "\"/a" << QStringList{};
        QTest::newRow("two arguments") << "/a \"b c\"" << QStringList{"/a", "b c"};
    }

    // The parser above is what the entry is checked against; it must refuse what launchers refuse.
    void execParserRejectsMalformed()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, arguments);
        QCOMPARE(DesktopEntry::execArguments(exec), arguments);
    }
};

TAVLIN_TEST_MAIN(TestConfig)
#include "tst_config.moc"
