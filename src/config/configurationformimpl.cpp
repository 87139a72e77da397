#include "config/configurationformimpl.h"

#include "base/settings.h"
#include "config/autostart.h"
#include "forms/configurationconnection.h"
#include "forms/configurationmain.h"
#include "forms/configurationoptions.h"
#include "forms/configurationproxy.h"
#include "net/accountpage.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"
#include "widgets/pagefetch.h"
#include "widgets/skin.h"

namespace Key = Settings::Key;

ConfigurationFormImpl::ConfigurationFormImpl(QWidget* parent)
    : ConfigurationForm(parent), m_fetch(new PageFetch(this))
{
    Frameless::setup(this, true);
    Frameless::makeDraggable(this, [this] { saveSettings(); });
    connect(m_fetch, &PageFetch::fetched, this, &ConfigurationFormImpl::checkReply);
    connect(m_fetch, &PageFetch::failed, this, [this](const QString& error) {
        if (!error.isEmpty())
            qDebug("ConfigurationFormImpl::receiveData() : %s", qUtf8Printable(error));
        AlertFormImpl::alert(this, checkFailedMessage());
    });
    makeTabButtonsTransparent();
    createPages();
    m_connection->mpAutoConnectChkBox->hide();
    m_connection->mpAutoConnectChkBox->setEnabled(true);
    mpCancelButton->setPixmap(QStringLiteral("config_cancel.png"));
    mpOKButton->setPixmap(QStringLiteral("config_ok.png"));
    loadSettings();
}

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
    Frameless::setBackground(this, Skin::pixmap(QStringLiteral("configuration_proxy.png")));
    mpMainButton->setTransparency(true);
    mpConnectionButton->setTransparency(true);
    mpOptionsButton->setTransparency(true);
    Frameless::setBackground(this, Skin::pixmap(QStringLiteral("configuration_main.png")));
    mpProxyButton->setTransparency(true);
}

// The pages paint no background of their own, so the dialog's picture shows through them.
void ConfigurationFormImpl::createPages()
{
    m_main = new ConfigurationMain(this);
    m_connection = new ConfigurationConnection(this);
    m_options = new ConfigurationOptions(this);
    m_proxy = new ConfigurationProxy(this);
    m_main->move(15, 50);
    m_connection->move(15, 50);
    m_options->move(5, 50);
    m_proxy->move(15, 50);
    m_connection->hide();
    m_options->hide();
    m_proxy->hide();
    mpMainButton->hide();
}

void ConfigurationFormImpl::loadSettings()
{
    m_main->mpLoginText->setText(Settings::string(Key::AccountLogin));
    m_main->mpPasswordText->setText(Settings::password(Key::AccountPassword));
    QAbstractButton* offer = m_connection->mpOfferButtonGroup->button(Settings::integer(Key::ConnectionType));
    if (offer)
        offer->setChecked(true);
    m_connection->mpAutoConnectChkBox->setChecked(Settings::boolean(Key::AutoConnect));
    m_connection->updateAutoConnect(m_connection->mpOfferButtonGroup->checkedId());
    if (Settings::string(Key::LineInfo) == QLatin1String("activation"))
        m_options->mpActivationRadio->setChecked(true);
    else
        m_options->mpFeaturesRadio->setChecked(true);
    m_options->mpAutoStartChkBox->setChecked(Settings::boolean(Key::AutoStart));
    m_options->mpNotificationChkBox->setChecked(Settings::boolean(Key::Notification));
    m_options->mpArchiveChkBox->setChecked(Settings::boolean(Key::Archivage));
    m_proxy->mpUseProxyChkBox->setChecked(Settings::boolean(Key::UseProxy));
    m_proxy->mpIPText->setText(Settings::string(Key::ProxyIP));
    m_proxy->mpPortText->setText(Settings::string(Key::ProxyPort));
    m_proxy->mpLoginText->setText(Settings::string(Key::ProxyLogin));
    m_proxy->mpPasswordText->setText(Settings::password(Key::ProxyPassword));
}

void ConfigurationFormImpl::saveSettings()
{
    saveAccount();
    Settings::setValue(Key::ConnectionType, m_connection->mpOfferButtonGroup->checkedId());
    Settings::setValue(Key::AutoConnect, m_connection->mpAutoConnectChkBox->isChecked());
    saveOptions();
    saveProxy();
    checkAccount();
}

void ConfigurationFormImpl::saveAccount()
{
    const QString login = m_main->mpLoginText->text();
    const QString password = m_main->mpPasswordText->text();
    // Both empty: the stored account stays as it is.
    if (login.isEmpty() && password.isEmpty())
        return;
    Settings::setValue(Key::AccountLogin, login);
    Settings::setPassword(Key::AccountPassword, password);
}

void ConfigurationFormImpl::saveOptions()
{
    const bool activation = m_options->mpActivationRadio->isChecked();
    Settings::setValue(Key::LineInfo, activation ? QStringLiteral("activation") : QStringLiteral("features"));
    emit lineInfoChanged(activation ? QStringLiteral("Suivi d'activation de votre ligne")
                                    : QStringLiteral("Consultez vos caractéristiques de ligne"));
    const bool autoStart = m_options->mpAutoStartChkBox->isChecked();
    Settings::setValue(Key::AutoStart, autoStart);
    setAutoStart(autoStart);
    saveNotification();
    Settings::setValue(Key::Archivage, m_options->mpArchiveChkBox->isChecked());
}

void ConfigurationFormImpl::saveNotification()
{
    const bool notify = m_options->mpNotificationChkBox->isChecked();
    Settings::setValue(Key::Notification, notify);
    emit notificationSwitched(notify);
}

void ConfigurationFormImpl::saveProxy()
{
    Settings::setValue(Key::UseProxy, m_proxy->mpUseProxyChkBox->isChecked());
    Settings::setValue(Key::ProxyIP, m_proxy->mpIPText->text());
    Settings::setValue(Key::ProxyPort, m_proxy->mpPortText->text());
    Settings::setValue(Key::ProxyLogin, m_proxy->mpLoginText->text());
    // Scrambled like every other password, so none sits readable in the settings file.
    Settings::setPassword(Key::ProxyPassword, m_proxy->mpPasswordText->text());
}

// Checks what is stored, which is also what every service window will send. A new save
// supersedes a check still waiting.
void ConfigurationFormImpl::checkAccount()
{
    m_fetch->fetchAccountPage(QStringLiteral("/suivi/suivi.pl"));
}

void ConfigurationFormImpl::checkReply(const QString& page)
{
    if (page.contains(QLatin1String("votre inscription"), Qt::CaseInsensitive)) {
        accept();
        return;
    }
    AlertFormImpl::alert(this, checkFailedMessage());
}

void ConfigurationFormImpl::showTab(QWidget* page, MyButton* button, const char* image)
{
    if (page->isVisibleTo(this))
        return;
    Frameless::setBackground(this, Skin::pixmap(QLatin1String(image)));
    for (MyButton* tab : {mpMainButton, mpConnectionButton, mpOptionsButton, mpProxyButton})
        tab->setVisible(tab != button);
    for (QWidget* other : {static_cast<QWidget*>(m_main), static_cast<QWidget*>(m_connection),
                           static_cast<QWidget*>(m_options), static_cast<QWidget*>(m_proxy)})
        other->setVisible(other == page);
}

void ConfigurationFormImpl::showMainTab()
{
    showTab(m_main, mpMainButton, "configuration_main.png");
}

void ConfigurationFormImpl::showConnectionTab()
{
    showTab(m_connection, mpConnectionButton, "configuration_connection.png");
}

void ConfigurationFormImpl::showOptionsTab()
{
    showTab(m_options, mpOptionsButton, "configuration_options.png");
}

void ConfigurationFormImpl::showProxyTab()
{
    showTab(m_proxy, mpProxyButton, "configuration_proxy.png");
}

#include "moc_configurationformimpl.cpp"
