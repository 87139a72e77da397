/*
 * Runs the main window. Each tile opens its window through WindowOpener, some after checking for
 * an account, an offer or a password, and the information strip shows the hovered tile's
 * description or today's date. On the first show, an update check is scheduled after
 * updateCheckDelay. It waits for stored secrets if needed, fetches "/version.php" through the
 * proxy setting, and reveals the update button when the answer is newer than this build. Escape
 * and the hide button send the window to the tray, or minimize it when there is no tray. Closing
 * it quits the program.
 */
#include "app/mainformimpl.h"

#include "app/aboutformimpl.h"
#include "app/historylink.h"
#include "app/trayprobe.h"
#include "base/buildconstants.h"
#include "base/datetext.h"
#include "base/lineinfo.h"
#include "base/offer.h"
#include "base/settings.h"
#include "base/settingsnotifier.h"
#include "base/version.h"
#include "billing/invoicesformimpl.h"
#include "config/configurationformimpl.h"
#include "line/activationformimpl.h"
#include "line/featuresformimpl.h"
#include "mail/addemailformimpl.h"
#include "mail/emailformimpl.h"
#include "mail/mailaccounts.h"
#include "mail/webmail.h"
#include "net/pageclient.h"
#include "net/site.h"
#include "news/networkinformationformimpl.h"
#include "parental/parentalaskpwdformimpl.h"
#include "parental/parentalsetpwdformimpl.h"
#include "ratetest/rateformimpl.h"
#include "telephony/telephonyformimpl.h"
#include "tvguide/tvformimpl.h"
#include "widgets/alertformimpl.h"
#include "widgets/browser.h"
#include "widgets/frameless.h"
#include "widgets/keyboard.h"
#include "widgets/modal.h"
#include "widgets/skin.h"
#include "widgets/windowopener.h"

#include <QApplication>
#include <QDebug>
#include <QTimer>

namespace {
// Delay in milliseconds, shared by every main window. setUpdateCheckDelay changes it, and it
// counts only when set before the first show.
int updateCheckDelay = 3000;
} // namespace

// The client starts with a default proxy and account. startUpdateCheck gives it the stored proxy
// later.
MainFormImpl::MainFormImpl(QWidget* parent)
    : QDialog(parent), m_client(new PageClient(ProxySetting(), Account(), this))
{
    setObjectName(QStringLiteral("MainFormImpl"));
    m_ui.setupUi(this);

    // All MyButton children are collected once. Their hover signals and the arrow-key grid use
    // this same list.
    const QList<MyButton*> buttons = findChildren<MyButton*>();
    for (MyButton* button : buttons) {
        // Both hover in and hover out go to setInfoText, which falls back to the date line for a
        // null text.
        connect(button, &MyButton::onMouseOver, this, &MainFormImpl::setInfoText);
        connect(button, &MyButton::onMouseOut, this, &MainFormImpl::setInfoText);
    }
    connect(m_ui.mpRateButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::showRate);
    connect(m_ui.mpFeatureButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::showLineFeatures);
    connect(m_ui.mpConfigurationButton, qOverload<>(&MyButton::clicked), this,
            &MainFormImpl::configureTavlin);
    connect(m_ui.mpNewsButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::showNews);
    connect(m_ui.mpAboutButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::aboutTavlin);
    connect(m_ui.mpInvoiceButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::showInvoices);
    connect(m_ui.mpVisitButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::visitTavlin);
    connect(m_ui.mpParentalButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::showParentalControl);
    connect(m_ui.mpNetInfoButton, qOverload<>(&MyButton::clicked), this,
            &MainFormImpl::showNetworkInformation);
    connect(m_ui.mpIMPButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::showMailAccounts);
    connect(m_ui.mpTVButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::showTV);
    connect(m_ui.mpTelButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::showTel);
    connect(m_ui.mpUpdateButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::updateTavlin);
    Frameless::setupWindow(this, QStringLiteral("main_fond.png"), false);
    // The tiles form a grid: the arrows move between them as well as Tab does.
    Keyboard::moveWithArrows(QList<QWidget*>(buttons.begin(), buttons.end()));
    setWindowTitle(QStringLiteral("Tavlin"));
    setWindowIcon(Skin::icon(QStringLiteral("icon.png")));

    QPalette pal = m_ui.mpInfoLabel->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    m_ui.mpInfoLabel->setPalette(pal);
    // The longest descriptions take two lines of the narrow information strip.
    QFont font = m_ui.mpInfoLabel->font();
    font.setPixelSize(11);
    m_ui.mpInfoLabel->setFont(font);
    m_ui.mpInfoLabel->setWordWrap(true);

    // The button stays hidden until httpDone finds a newer version.
    m_ui.mpUpdateButton->hide();

    m_ui.mpVisitButton->setDescription(QStringLiteral("Visiter le site ") + QStringLiteral(TAVLIN_WEB_HOST));
    setLineInfoDescription(LineInfoSetting::description(LineInfoSetting::current()));

    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), qApp, &QApplication::quit);
    connect(m_ui.mpIconifyButton, qOverload<>(&MyButton::clicked), this, &MainFormImpl::hideToTray);
    connect(m_ui.mpMinimizeButton, qOverload<>(&MyButton::clicked), this, &QWidget::showMinimized);
}

void MainFormImpl::setLineInfoDescription(const QString& text)
{
    m_ui.mpFeatureButton->setDescription(text);
}

bool MainFormImpl::trayAvailable()
{
    return TrayProbe::available();
}

void MainFormImpl::hideToTray()
{
    // Hidden without a tray, the program would run with no way back to it.
    if (trayAvailable())
        hide();
    else
        showMinimized();
}

// Escape hides like the hide button; closing the main window ends the program.
void MainFormImpl::reject()
{
    hideToTray();
}

void MainFormImpl::closeEvent(QCloseEvent* event)
{
    // Closing always ends the program, even while the tray would keep it alive.
    QDialog::closeEvent(event);
    qApp->quit();
}

void MainFormImpl::showEvent(QShowEvent* event)
{
    // Runs only on the first show, so later shows from the tray schedule no new check.
    if (m_firstShow) {
        m_firstShow = false;
        setInfoText(QString());
        // Well after the window is on screen: it brings up the network and TLS.
        QTimer::singleShot(updateCheckDelay, this, &MainFormImpl::startUpdateCheck);
        // A null login means none was ever saved, so the configuration window opens straight away.
        if (Settings::string(Settings::Key::AccountLogin).isNull())
            configureTavlin();
    }
    QDialog::showEvent(event);
}

// A dialog the program never moved itself is centred each time it shows: the place the user
// dragged it to is kept as if the program had put it there.
void MainFormImpl::hideEvent(QHideEvent* event)
{
    move(pos());
    QDialog::hideEvent(event);
}

void MainFormImpl::setInfoText(const QString& text)
{
    // Only a null string brings back the date line. An empty non-null string blanks the strip.
    m_ui.mpInfoLabel->setText(text.isNull() ? DateText::dateLine(DateText::today()) : text);
}

bool MainFormImpl::hasAccount() const
{
    // An account counts as present when a login is stored, even an empty one, or a password is
    // stored.
    return !Settings::string(Settings::Key::AccountLogin).isNull() ||
           Settings::hasPassword(Settings::Key::AccountPassword);
}

void MainFormImpl::aboutTavlin()
{
    WindowOpener::open<AboutFormImpl>(this);
}

void MainFormImpl::configureTavlin()
{
    ConfigurationFormImpl* dialog = WindowOpener::open<ConfigurationFormImpl>(this);
    // UniqueConnection keeps a reopened configuration window from connecting twice.
    connect(dialog, &ConfigurationFormImpl::lineInfoChanged, this, &MainFormImpl::setLineInfoDescription,
            Qt::UniqueConnection);
}

void MainFormImpl::showInvoices()
{
    if (!hasAccount()) {
        configureTavlin();
        return;
    }
    WindowOpener::open<InvoicesFormImpl>(this);
}

void MainFormImpl::showLineFeatures()
{
    if (!hasAccount()) {
        configureTavlin();
        return;
    }
    // During activation, the activation window opens instead, and only the features window feeds
    // the history.
    if (LineInfoSetting::current() == LineInfo::Activation)
        WindowOpener::open<ActivationFormImpl>(this);
    else
        HistoryLink::followLineWindow(WindowOpener::open<FeaturesFormImpl>(this), this);
}

void MainFormImpl::showRate()
{
    HistoryLink::followRateWindow(WindowOpener::open<RateFormImpl>(this));
}

void MainFormImpl::showHistory()
{
    HistoryLink::openHistory(this);
}
void MainFormImpl::showTV()
{
    WindowOpener::open<TVFormImpl>(this);
}
void MainFormImpl::showMailAccounts()
{
    EmailFormImpl* window = WindowOpener::open<EmailFormImpl>(this);
    // The unread count is passed on only when it is non-zero.
    if (m_unreadMail)
        window->setUnreadMail(m_unreadMail);
}
void MainFormImpl::addEmail()
{
    AddEmailFormImpl dialog(this);
    Modal::exec(&dialog);
}
void MainFormImpl::showNetworkInformation()
{
    WindowOpener::open<NetworkInformationFormImpl>(this);
}
void MainFormImpl::showParentalControl()
{
    // With no parental password set yet, the user must first choose one in a modal dialog.
    if (!Settings::hasPassword(Settings::Key::ParentalPassword)) {
        ParentalSetPwdFormImpl dialog(this);
        Modal::exec(&dialog);
        return;
    }
    // Raised and focused, also when opened from the tray: the password is typed at once.
    WindowOpener::open<ParentalAskPwdFormImpl>(this);
}

QString MainFormImpl::mailBoxLogin(int index)
{
    return MailAccounts::loginAt(index);
}

void MainFormImpl::openMailBox(int index)
{
    Webmail::openByLogin(this, mailBoxLogin(index));
}

void MainFormImpl::openMailBoxByLogin(const QString& login)
{
    // A login not among the known mail accounts is ignored.
    if (MailAccounts::exists(login))
        Webmail::openByLogin(this, login);
}

void MainFormImpl::showTel()
{
    if (!Offer::current().hasTelephony()) {
        AlertFormImpl::alert(this, QStringLiteral("Vous ne bénéficiez pas encore du service téléphonie."));
        return;
    }
    WindowOpener::open<TelephonyFormImpl>(this);
}

void MainFormImpl::openWebPage(const QString& path)
{
    openPageOrAlert(this, Sites::web().origin() + path);
}

void MainFormImpl::showNews()
{
    openWebPage(QStringLiteral("/index.php?section=actualites"));
}

void MainFormImpl::updateTavlin()
{
    openWebPage(QStringLiteral("/index.php?section=telechargement"));
}

void MainFormImpl::visitTavlin()
{
    // An empty path opens the site's origin itself.
    openWebPage(QString());
}

void MainFormImpl::setUpdateCheckDelay(int ms)
{
    updateCheckDelay = ms;
}

void MainFormImpl::startUpdateCheck()
{
    // At start the proxy's password may still be on its way from the keyring.
    if (!Settings::passwordKnown(Settings::Key::ProxyPassword) && !Settings::secretsLoaded()) {
        connect(SettingsNotifier::instance(), &SettingsNotifier::secretsLoaded, this,
                &MainFormImpl::startUpdateCheck, Qt::SingleShotConnection);
        return;
    }
    m_client->setConnection(storedProxy(), Account());
    PageReply* reply = m_client->get(Sites::web(), QStringLiteral("/version.php"));
    connect(reply, &PageReply::finished, this, [this, reply] { httpDone(*reply); });
}

void MainFormImpl::httpDone(const PageReply& reply)
{
    // A failed check is only logged: the user sees nothing.
    if (reply.failed()) {
        qDebug("MainFormImpl::httpDone() : %s", qUtf8Printable(reply.errorString()));
        return;
    }
    // The page body is compared with this build's version text, and only a newer one shows the
    // button.
    if (Version::isNewer(reply.page(), QStringLiteral(TAVLIN_VERSION_TEXT))) {
        m_ui.mpUpdateButton->show();
        setInfoText(QStringLiteral("Une mise à jour est disponible"));
    }
}

#include "moc_mainformimpl.cpp"
