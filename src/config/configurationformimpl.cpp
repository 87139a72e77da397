/*
 * Drives the settings dialog. The constructor builds four pages over the skinned frame, fills them
 * from Settings, and wires the tab buttons to showTab and OK to saveSettings. saveSettings writes
 * the account, the offer, the options and the proxy in that order, then checkAccount fetches an
 * account page through m_client with the stored credentials. The dialog accepts only when that
 * page holds the registration text. Keyring passwords may arrive late, so loadPasswords and
 * savePassword use each field's placeholder and modified flag: a field that never showed its
 * stored password is neither overwritten nor saved. m_check holds the one account check in flight.
 */
#include "config/configurationformimpl.h"

#include "base/lineinfo.h"
#include "base/offer.h"
#include "base/settings.h"
#include "base/settingsnotifier.h"
#include "config/autostart.h"
#include "net/pageclient.h"
#include "widgets/alertformimpl.h"
#include "widgets/busycursor.h"
#include "widgets/frameless.h"
#include "widgets/pagefailure.h"
#include "widgets/secretwait.h"
#include "widgets/skin.h"

#include <QRegularExpressionValidator>

namespace Key = Settings::Key;

// m_client starts with empty proxy and account values; checkAccount gives it the stored ones
// before each request. It is parented to the dialog, which deletes it.
ConfigurationFormImpl::ConfigurationFormImpl(QWidget* parent)
    : QDialog(parent), m_client(new PageClient(ProxySetting(), Account(), this))
{
    setObjectName(QStringLiteral("ConfigurationFormImpl"));
    m_ui.setupUi(this);
    // qOverload<> picks MyButton's argument-less clicked signal, which QDialog::reject and the tab
    // slots can take.
    connect(m_ui.mpCancelButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(m_ui.mpProxyButton, qOverload<>(&MyButton::clicked), this, &ConfigurationFormImpl::showProxyTab);
    connect(m_ui.mpOptionsButton, qOverload<>(&MyButton::clicked), this,
            &ConfigurationFormImpl::showOptionsTab);
    connect(m_ui.mpConnectionButton, qOverload<>(&MyButton::clicked), this,
            &ConfigurationFormImpl::showConnectionTab);
    connect(m_ui.mpMainButton, qOverload<>(&MyButton::clicked), this, &ConfigurationFormImpl::showMainTab);
    connect(m_ui.mpOKButton, qOverload<>(&MyButton::clicked), this, &ConfigurationFormImpl::saveSettings);
    Frameless::setup(this, true);
    Frameless::makeDraggable(this, [this] { saveSettings(); });
    showWaitCursorWhileBusy(m_client);
    // Runs before the pages exist and leaves configuration_main.png as the background, which
    // matches the main page that createPages leaves visible.
    makeTabButtonsTransparent();
    createPages();
    m_connectionUi.mpAutoConnectChkBox->hide();
    m_connectionUi.mpAutoConnectChkBox->setEnabled(true);
    loadSettings();
    // This is connected after loadSettings, so loading the notification box does not reach the
    // desktop box; loadSettings sets that box's enabled state itself.
    connect(m_optionsUi.mpNotificationChkBox, &QCheckBox::toggled, m_optionsUi.mpDesktopNotificationChkBox,
            &QWidget::setEnabled);
    // Only a field still waiting for its password takes it: one the dialog has filled may hold
    // the user's typing, whatever the store says meanwhile (a save under way, for one).
    connect(SettingsNotifier::instance(), &SettingsNotifier::passwordResolved, this, [this] {
        // A waiting field is one whose placeholder still shows the unread note; loadPasswords then
        // refreshes both fields but skips those already filled.
        for (QLineEdit* field : {m_mainUi.mpPasswordText, m_proxyUi.mpPasswordText}) {
            if (!field->placeholderText().isEmpty())
                loadPasswords();
        }
    });
}

// Also passed to failureText when the check gets no page, so both failure paths end with this
// advice.
QString ConfigurationFormImpl::checkFailedMessage()
{
    return QStringLiteral("Nous vous conseillons de vérifier votre identifiant ainsi que votre mot de "
                          "passe.<BR>                       Toutefois, pour continuer sans vérifier votre "
                          "identifiant et votre mot de passe, cliquez sur le bouton Annuler.");
}

// A transparent button keeps the parent's picture of the moment it was switched on: each tab
// button thus shows the tab as drawn on a page where that tab is not the current one.
void ConfigurationFormImpl::makeTabButtonsTransparent()
{
    // The main, connection and options buttons capture the proxy picture and the proxy button
    // captures the main one; the main picture is left as the background.
    Frameless::setBackground(this, Skin::pixmap(QStringLiteral("configuration_proxy.png")));
    m_ui.mpMainButton->setTransparency(true);
    m_ui.mpConnectionButton->setTransparency(true);
    m_ui.mpOptionsButton->setTransparency(true);
    Frameless::setBackground(this, Skin::pixmap(QStringLiteral("configuration_main.png")));
    m_ui.mpProxyButton->setTransparency(true);
}

// The pages paint no background of their own, so the dialog's picture shows through them.
void ConfigurationFormImpl::createPages()
{
    m_main = new QWidget(this);
    m_mainUi.setupUi(m_main);
    m_connection = new QWidget(this);
    m_connectionUi.setupUi(m_connection);
    m_options = new QWidget(this);
    m_optionsUi.setupUi(m_options);
    m_proxy = new QWidget(this);
    m_proxyUi.setupUi(m_proxy);

    // The ids are Offer values, so saveSettings stores checkedId() as the connection type and
    // loadSettings finds the button from that stored integer.
    QButtonGroup* offers = m_connectionUi.mpOfferButtonGroup;
    offers->setId(m_connectionUi.mpFreeBoxDRadio, Offer::FreeboxUnbundled);
    offers->setId(m_connectionUi.mpSagemDRadio, Offer::SagemUnbundled);
    offers->setId(m_connectionUi.mpFreeBoxIPRadio, Offer::FreeboxIp);
    offers->setId(m_connectionUi.mpSagemIPRadio, Offer::SagemIp);
    connect(offers, &QButtonGroup::idClicked, this, &ConfigurationFormImpl::updateAutoConnect);

    connect(m_proxyUi.mpUseProxyChkBox, &QCheckBox::toggled, m_proxyUi.mpConfigProxyGroup,
            &QWidget::setEnabled);
    // 1 to 65535 only: a larger number would wrap round to another port. QIntValidator lets
    // larger numbers of the same length through as "intermediate".
    static const QRegularExpression port(QStringLiteral(
        "[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5]"));
    // The validator is parented to the field and is deleted with it.
    m_proxyUi.mpPortText->setValidator(new QRegularExpressionValidator(port, m_proxyUi.mpPortText));

    // Fixed offsets inside the frame; the options page sits 10 px further left than the others.
    m_main->move(15, 50);
    m_connection->move(15, 50);
    m_options->move(5, 50);
    m_proxy->move(15, 50);
    m_connection->hide();
    m_options->hide();
    m_proxy->hide();
    // The main page is the current one, so its button is hidden; showTab later shows every tab
    // button but the current page's.
    m_ui.mpMainButton->hide();
}

// Only the Sagem IP/ADSL modem connects by itself: for the other offers the choice goes away.
void ConfigurationFormImpl::updateAutoConnect(int offer)
{
    // An offer with offersAutoConnect() keeps the box as loaded. Any other offer unchecks it, so
    // saveSettings stores AutoConnect as false for that offer.
    if (Offer::fromSetting(offer).offersAutoConnect())
        return;
    m_connectionUi.mpAutoConnectChkBox->setChecked(false);
    m_connectionUi.mpAutoConnectChkBox->hide();
}

void ConfigurationFormImpl::loadSettings()
{
    m_mainUi.mpLoginText->setText(Settings::string(Key::AccountLogin));
    // A stored id with no button leaves no radio checked; checkedId() is then -1, and saveSettings
    // would store -1.
    QAbstractButton* offer =
        m_connectionUi.mpOfferButtonGroup->button(Settings::integer(Key::ConnectionType));
    if (offer)
        offer->setChecked(true);
    m_connectionUi.mpAutoConnectChkBox->setChecked(Settings::boolean(Key::AutoConnect));
    // This runs after the AutoConnect box is restored, so a stored true under an offer without
    // auto-connect is cleared here.
    updateAutoConnect(m_connectionUi.mpOfferButtonGroup->checkedId());
    if (LineInfoSetting::current() == LineInfo::Activation)
        m_optionsUi.mpActivationRadio->setChecked(true);
    else
        m_optionsUi.mpFeaturesRadio->setChecked(true);
    m_optionsUi.mpAutoStartChkBox->setChecked(Settings::boolean(Key::AutoStart));
    m_optionsUi.mpNotificationChkBox->setChecked(Settings::boolean(Key::Notification));
    // A missing key counts as on, so desktop notifications start enabled until the user saves a
    // choice.
    m_optionsUi.mpDesktopNotificationChkBox->setChecked(!Settings::contains(Key::DesktopNotifications) ||
                                                        Settings::boolean(Key::DesktopNotifications));
    m_optionsUi.mpDesktopNotificationChkBox->setEnabled(m_optionsUi.mpNotificationChkBox->isChecked());
    m_optionsUi.mpArchiveChkBox->setChecked(Settings::boolean(Key::Archivage));
    m_proxyUi.mpUseProxyChkBox->setChecked(Settings::boolean(Key::UseProxy));
    m_proxyUi.mpIPText->setText(Settings::string(Key::ProxyIP));
    m_proxyUi.mpPortText->setText(Settings::string(Key::ProxyPort));
    m_proxyUi.mpLoginText->setText(Settings::string(Key::ProxyLogin));
    loadPasswords();
}

// A password still on its way from the keyring fills its field when it arrives, unless the
// user typed there meanwhile; until then the empty field says it is not the stored password.
void ConfigurationFormImpl::loadPasswords()
{
    const QList<QPair<QString, QLineEdit*>> fields{{Key::AccountPassword, m_mainUi.mpPasswordText},
                                                   {Key::ProxyPassword, m_proxyUi.mpPasswordText}};
    for (const auto& [key, field] : fields) {
        // A non-empty placeholder means an earlier call found no password for this field.
        const bool waiting = !field->placeholderText().isEmpty();
        // After the first call only waiting fields are looked at again, so a field already filled
        // is not reset by a later notification.
        if (m_passwordsShown && !waiting)
            continue;
        const bool known = Settings::passwordKnown(key);
        field->setPlaceholderText(known ? QString() : unreadPasswordNote());
        // Example: at opening the account password is not yet known, so the field gets the note
        // and stays empty. When the password arrives, the field is still waiting, the note is
        // cleared and the text is filled, unless the user has typed there.
        if (known && !field->isModified())
            field->setText(Settings::password(key));
    }
    // From now on only fields still waiting are refreshed.
    m_passwordsShown = true;
}

QString ConfigurationFormImpl::unreadPasswordNote()
{
    return QStringLiteral("Mot de passe non lu depuis le trousseau");
}

// A field that never showed the stored password and was not typed in says nothing about it.
void ConfigurationFormImpl::savePassword(const QString& key, QLineEdit* field)
{
    // Unknown and untouched: nothing is written, so an empty field never replaces the keyring
    // entry. Known: the text is written even when unchanged.
    if (field->isModified() || Settings::passwordKnown(key))
        Settings::setPassword(key, field->text());
}

void ConfigurationFormImpl::saveSettings()
{
    saveAccount();
    // checkedId() is -1 when no offer radio is checked.
    Settings::setValue(Key::ConnectionType, m_connectionUi.mpOfferButtonGroup->checkedId());
    Settings::setValue(Key::AutoConnect, m_connectionUi.mpAutoConnectChkBox->isChecked());
    saveOptions();
    saveProxy();
    // Runs last, because checkAccount reads the store rather than the fields and must see what was
    // just written.
    checkAccount();
}

void ConfigurationFormImpl::saveAccount()
{
    const QString login = m_mainUi.mpLoginText->text();
    const QString password = m_mainUi.mpPasswordText->text();
    // Both empty: the stored account stays as it is.
    if (login.isEmpty() && password.isEmpty())
        return;
    Settings::setValue(Key::AccountLogin, login);
    savePassword(Key::AccountPassword, m_mainUi.mpPasswordText);
}

void ConfigurationFormImpl::saveOptions()
{
    const LineInfo lineInfo =
        m_optionsUi.mpActivationRadio->isChecked() ? LineInfo::Activation : LineInfo::Features;
    LineInfoSetting::store(lineInfo);
    // Emitted only after the choice is stored.
    emit lineInfoChanged(LineInfoSetting::description(lineInfo));
    const bool autoStart = m_optionsUi.mpAutoStartChkBox->isChecked();
    Settings::setValue(Key::AutoStart, autoStart);
    // setAutoStart reports no failure, so the stored flag and the autostart entry can differ.
    setAutoStart(autoStart);
    Settings::setValue(Key::DesktopNotifications, m_optionsUi.mpDesktopNotificationChkBox->isChecked());
    Settings::setValue(Key::Notification, m_optionsUi.mpNotificationChkBox->isChecked());
    Settings::setValue(Key::Archivage, m_optionsUi.mpArchiveChkBox->isChecked());
}

void ConfigurationFormImpl::saveProxy()
{
    // The proxy fields are saved even while the proxy is off.
    Settings::setValue(Key::UseProxy, m_proxyUi.mpUseProxyChkBox->isChecked());
    Settings::setValue(Key::ProxyIP, m_proxyUi.mpIPText->text());
    Settings::setValue(Key::ProxyPort, m_proxyUi.mpPortText->text());
    Settings::setValue(Key::ProxyLogin, m_proxyUi.mpLoginText->text());
    savePassword(Key::ProxyPassword, m_proxyUi.mpPasswordText);
}

// Checks what is stored, which is also what every service window will send. A new save
// supersedes a check still waiting.
void ConfigurationFormImpl::checkAccount()
{
    // Deleting the pending reply also drops its finished connection, so an older check can neither
    // accept the dialog nor raise an alert. Once the reply is gone, the QPointer is null and the
    // delete does nothing.
    delete m_check;
    // If a secret is still unknown, this returns at once; checkAccount runs again when the secrets
    // arrive.
    if (!SecretWait::allKnown(accountSecrets()))
        return SecretWait::whenKnown(this, accountSecrets(), [this] { checkAccount(); },
                                     SecretWait::OnFailure::KeepOpen);
    m_client->setConnection(storedProxy(), storedAccount());
    m_check = m_client->getAccountPage(QStringLiteral("/suivi/suivi.pl"));
    // The lambda captures the raw reply so it still refers to this reply after m_check points to a
    // newer one.
    connect(m_check, &PageReply::finished, this, [this, reply = m_check.data()] {
        if (reply->hasPage()) {
            checkReply(reply->page());
            return;
        }
        // Only a real failure is logged; an empty answer still brings the alert.
        if (reply->failed())
            qDebug("ConfigurationFormImpl::receiveData() : %s", qUtf8Printable(reply->errorString()));
        AlertFormImpl::alert(this, failureText(*reply, checkFailedMessage()));
    });
}

void ConfigurationFormImpl::checkReply(const QString& page)
{
    // A page containing this phrase, in any case, means the provider knows the account, and accept
    // closes the dialog.
    if (page.contains(QLatin1String("votre inscription"), Qt::CaseInsensitive)) {
        accept();
        return;
    }
    AlertFormImpl::alert(this, checkFailedMessage());
}

void ConfigurationFormImpl::showTab(QWidget* page, MyButton* button, const char* image)
{
    // The page is already shown, so the background is not reloaded.
    if (page->isVisibleTo(this))
        return;
    // The background is swapped first, then every tab button except the chosen one is shown, then
    // only the chosen page is made visible.
    Frameless::setBackground(this, Skin::pixmap(QLatin1String(image)));
    for (MyButton* tab :
         {m_ui.mpMainButton, m_ui.mpConnectionButton, m_ui.mpOptionsButton, m_ui.mpProxyButton})
        tab->setVisible(tab != button);
    for (QWidget* other : {static_cast<QWidget*>(m_main), static_cast<QWidget*>(m_connection),
                           static_cast<QWidget*>(m_options), static_cast<QWidget*>(m_proxy)})
        other->setVisible(other == page);
}

void ConfigurationFormImpl::showMainTab()
{
    showTab(m_main, m_ui.mpMainButton, "configuration_main.png");
}

void ConfigurationFormImpl::showConnectionTab()
{
    showTab(m_connection, m_ui.mpConnectionButton, "configuration_connection.png");
}

void ConfigurationFormImpl::showOptionsTab()
{
    showTab(m_options, m_ui.mpOptionsButton, "configuration_options.png");
}

void ConfigurationFormImpl::showProxyTab()
{
    showTab(m_proxy, m_ui.mpProxyButton, "configuration_proxy.png");
}

#include "moc_configurationformimpl.cpp"
