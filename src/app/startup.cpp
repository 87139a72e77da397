#include "app/startup.h"

#include "app/mainformimpl.h"
#include "app/trayicon.h"
#include "app/traymenu.h"
#include "base/buildconstants.h"
#include "base/settings.h"
#include "base/settingsnotifier.h"
#include "config/autostart.h"
#include "mail/desktopnotifier.h"
#include "mail/mailaccounts.h"
#include "mail/mailchecker.h"
#include "mail/mailidle.h"
#include "mail/sleepwatcher.h"
#include "mail/notifierformimpl.h"
#include "mail/unreadmail.h"
#include "mail/webmail.h"
#include "mail/webmailpage.h"
#include "widgets/settingsfailure.h"
#include "widgets/fetchedpage.h"
#include "widgets/skin.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>

Startup::Startup()
{
    Settings::secureStore();
    Skin::registerCollection();
    m_mainWindow = std::make_unique<MainFormImpl>();
    SettingsFailure::reportTo(m_mainWindow.get());

    createMailChecker();

    m_trayMenu = std::make_unique<QMenu>();
    m_mailMenu = std::make_unique<QMenu>();
    buildTrayMenus(m_trayMenu.get(), m_mailMenu.get(), m_mainWindow.get());

    m_trayIcon =
        std::make_unique<TrayIcon>(Skin::pixmap(QStringLiteral("trayicon.png")),
                                   QStringLiteral("Menu Tavlin"), m_trayMenu.get(), m_mainWindow.get());
    QObject::connect(m_trayIcon.get(), &TrayIcon::clicked, m_mainWindow.get(), &QWidget::show);
    // Starting hidden needs the tray at once; otherwise it docks after the first frame.
    if (Settings::boolean(Settings::Key::AutoStart))
        m_trayIcon->show();
    showUnreadMailInTray();
    followSettings();
    // Read while the first frame is drawn; nothing on screen waits for them.
    QTimer::singleShot(0, m_mainWindow.get(), [this] {
        m_trayIcon->show();
        Settings::loadSecrets();
        TemporaryPage::removeLeftovers();
        upgradeAutoStartEntry();
        FetchedPage::removeLeftovers();
        m_desktopNotifier->probe();
    });
}

Startup::~Startup()
{
    m_mailChecker->stop();
    m_mailIdle->stop();
    // A password the keyring has not confirmed yet stays in the file until the next run.
    Settings::flushSecrets();
    m_trayIcon.reset();
    m_mailMenu.reset();
    m_trayMenu.reset();
}

void Startup::createMailChecker()
{
    m_unreadMail = std::make_unique<UnreadMail>();
    const QString address = Settings::string(Settings::Key::ImapAddress);
    const int port = Settings::integer(Settings::Key::ImapPort);
    m_mailChecker =
        std::make_unique<MailChecker>(address.isEmpty() ? QStringLiteral(TAVLIN_IMAP_HOST) : address,
                                      port > 0 && port < 65536 ? quint16(port) : quint16(TAVLIN_IMAP_PORT));
    m_mailChecker->setRequireTls(Settings::boolean(Settings::Key::imapSecure(m_mailChecker->server())));
    IdleSession::Options idle;
    idle.address = address.isEmpty() ? QStringLiteral(TAVLIN_IMAP_HOST) : address;
    idle.port = port > 0 && port < 65536 ? quint16(port) : quint16(TAVLIN_IMAP_PORT);
    idle.startTls = m_mailChecker->startTlsMemory();
    m_mailIdle = std::make_unique<MailIdle>(idle);
    const QString server = m_mailChecker->server();
    auto rememberSecure = [server] { Settings::setValue(Settings::Key::imapSecure(server), true); };
    QObject::connect(m_mailChecker.get(), &MailChecker::secureServerSeen, m_mainWindow.get(), rememberSecure);
    QObject::connect(m_mailIdle.get(), &MailIdle::secureServerSeen, m_mainWindow.get(), rememberSecure);
    UnreadMail* model = m_unreadMail.get();
    QObject::connect(m_mailIdle.get(), &MailIdle::counted, model, &UnreadMail::update);
    QObject::connect(m_mailIdle.get(), &MailIdle::reconnecting, model, &UnreadMail::setReconnecting);
    QObject::connect(m_mailChecker.get(), &MailChecker::mailboxChecked, model, &UnreadMail::record);
    QObject::connect(m_mailChecker.get(), &MailChecker::passFinished, model, &UnreadMail::finishPass);
    QObject::connect(model, &UnreadMail::passFinished, m_mainWindow.get(),
                     [this](const QList<QPair<QString, int>>& unread) { announce(unread); });
    m_desktopNotifier = std::make_unique<DesktopNotifier>();
    QObject::connect(m_desktopNotifier.get(), &DesktopNotifier::mailboxChosen, m_mainWindow.get(),
                     [this](const QString& login) { Webmail::openByLogin(m_mainWindow.get(), login); });
    // A notification the desktop did not show is not lost.
    QObject::connect(m_desktopNotifier.get(), &DesktopNotifier::notShown, m_mainWindow.get(),
                     [this](const QList<QPair<QString, int>>& unread) { notifier()->showPass(unread); });
    m_mainWindow->setUnreadMail(model);
}

// The checker starts once the passwords are in memory, and follows the switch and the accounts.
void Startup::followSettings()
{
    MailChecker* checker = m_mailChecker.get();
    MailIdle* idle = m_mailIdle.get();
    UnreadMail* model = m_unreadMail.get();
    // Connections kept across sleep may be dead without a word: closed before, made anew after.
    m_sleepWatcher = std::make_unique<SleepWatcher>();
    QObject::connect(m_sleepWatcher.get(), &SleepWatcher::sleeping, idle, &MailIdle::stop);
    QObject::connect(m_sleepWatcher.get(), &SleepWatcher::awake, checker, [checker, idle] {
        if (!checker->isRunning())
            return;
        idle->watch(MailAccounts::credentials());
        checker->checkNow();
    });
    SleepWatcher* sleep = m_sleepWatcher.get();
    auto apply = [checker, idle, model, sleep] {
        const QList<MailboxCredentials> mailboxes = MailAccounts::credentials();
        checker->setMailboxes(mailboxes);
        const bool on = Settings::boolean(Settings::Key::Notification);
        if (on && Settings::secretsLoaded()) {
            if (!checker->isRunning())
                checker->start();
            idle->watch(mailboxes);
            sleep->start();
        } else if (!on && checker->isRunning()) {
            checker->stop();
            idle->stop();
            model->clear();
        }
    };
    SettingsNotifier* notifier = SettingsNotifier::instance();
    QObject::connect(notifier, &SettingsNotifier::secretsLoaded, checker, apply);
    QObject::connect(notifier, &SettingsNotifier::changed, checker, [apply](const QString& key) {
        if (key == Settings::Key::Notification || Settings::Key::isMailbox(key))
            apply();
    });
}

// Through the desktop's notifications when it has them and the user keeps them, else the popup.
void Startup::announce(const QList<QPair<QString, int>>& unread)
{
    const bool desktop =
        m_desktopNotifier->available() && (!Settings::contains(Settings::Key::DesktopNotifications) ||
                                           Settings::boolean(Settings::Key::DesktopNotifications));
    if (desktop)
        m_desktopNotifier->show(unread, m_unreadMail->newMail());
    else if (!unread.isEmpty() || m_notifier)
        notifier()->showPass(unread);
}

NotifierFormImpl* Startup::notifier()
{
    if (!m_notifier) {
        m_notifier = std::make_unique<NotifierFormImpl>(m_mainWindow.get());
        QPointer<TrayIcon> tray = m_trayIcon.get();
        m_notifier->setTrayGeometry(
            [tray] { return tray && tray->systemTrayIcon() ? tray->systemTrayIcon()->geometry() : QRect(); });
    }
    return m_notifier.get();
}

void Startup::showUnreadMailInTray()
{
    QPointer<TrayIcon> tray = m_trayIcon.get();
    UnreadMail* model = m_unreadMail.get();
    QObject::connect(model, &UnreadMail::changed, tray,
                     [tray, model] { tray->setMailStatus(model->unread(), model->failures()); });
}

void Startup::showMainWindow(bool atLogon)
{
    // Without a tray a hidden window could never be reached again; the icon was just
    // created if the desktop had one.
    const bool inTray = m_trayIcon->systemTrayIcon() != nullptr;
    if (atLogon && Settings::boolean(Settings::Key::AutoStart) && inTray)
        m_mainWindow->hide();
    else
        m_mainWindow->show();
}

void Startup::bringBackMainWindow()
{
    TrayIcon::bringBack(m_mainWindow.get());
}
