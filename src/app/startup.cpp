#include "app/startup.h"

#include "app/mainformimpl.h"
#include "app/trayicon.h"
#include "app/traymenu.h"
#include "base/buildconstants.h"
#include "base/passwordstore.h"
#include "base/settings.h"
#include "mail/mailchecker.h"
#include "mail/notifierformimpl.h"
#include "widgets/skin.h"

#include <QMenu>
#include <QPointer>

Startup::Startup()
{
    Settings::secureStore();
    PasswordStore::migrate();
    Skin::registerCollection();
    m_mainWindow = std::make_unique<MainFormImpl>();

    createMailChecker();

    m_trayMenu = std::make_unique<QMenu>();
    m_mailMenu = std::make_unique<QMenu>();
    buildTrayMenus(m_trayMenu.get(), m_mailMenu.get(), m_mainWindow.get());

    m_trayIcon =
        std::make_unique<TrayIcon>(Skin::pixmap(QStringLiteral("trayicon.png")),
                                   QStringLiteral("Menu Tavlin"), m_trayMenu.get(), m_mainWindow.get());
    QObject::connect(m_trayIcon.get(), &TrayIcon::clicked, m_mainWindow.get(), &QWidget::show);
    m_trayIcon->show();
    showUnreadMailInTray();
}

Startup::~Startup()
{
    // Before the popup it posts to goes.
    m_mailChecker->stop();
    m_trayIcon.reset();
    m_mailMenu.reset();
    m_trayMenu.reset();
}

void Startup::createMailChecker()
{
    m_notifier = std::make_unique<NotifierFormImpl>(m_mainWindow.get());
    const QString address = Settings::string(Settings::Key::ImapAddress);
    const int port = Settings::integer(Settings::Key::ImapPort);
    m_mailChecker = std::make_unique<MailChecker>(
        m_notifier.get(), address.isEmpty() ? QStringLiteral(TAVLIN_IMAP_HOST) : address,
        port > 0 && port < 65536 ? quint16(port) : quint16(TAVLIN_IMAP_PORT));
    if (Settings::boolean(Settings::Key::Notification))
        m_mailChecker->start();
    MailChecker* checker = m_mailChecker.get();
    QObject::connect(m_mainWindow.get(), &MainFormImpl::notificationSwitched, checker, [checker](bool on) {
        if (on && !checker->isRunning())
            checker->start();
        else if (!on && checker->isRunning())
            checker->stop();
    });
}

void Startup::showUnreadMailInTray()
{
    QPointer<TrayIcon> tray = m_trayIcon.get();
    m_notifier->setTrayGeometry(
        [tray] { return tray && tray->systemTrayIcon() ? tray->systemTrayIcon()->geometry() : QRect(); });
    QObject::connect(m_notifier.get(), &NotifierFormImpl::passCounted, tray, &TrayIcon::setUnreadMail);
    QObject::connect(m_mainWindow.get(), &MainFormImpl::notificationSwitched, tray, [tray](bool on) {
        if (!on)
            tray->setUnreadMail({});
    });
}

void Startup::showMainWindow()
{
    // Without a tray a hidden window could never be reached again; the icon was just
    // created if the desktop had one.
    const bool inTray = m_trayIcon->systemTrayIcon() != nullptr;
    if (Settings::boolean(Settings::Key::AutoStart) && inTray)
        m_mainWindow->hide();
    else
        m_mainWindow->show();
}
