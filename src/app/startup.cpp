#include "app/startup.h"

#include "app/mainformimpl.h"
#include "app/trayicon.h"
#include "app/traymenu.h"
#include "base/settings.h"
#include "widgets/skin.h"

#include <QMenu>

Startup::Startup()
{
    Settings::secureStore();
    Skin::registerCollection();
    m_mainWindow = std::make_unique<MainFormImpl>();

    // The mail checker and its notifier slot in here, before the tray menus.

    m_trayMenu = std::make_unique<QMenu>();
    m_mailMenu = std::make_unique<QMenu>();
    buildTrayMenus(m_trayMenu.get(), m_mailMenu.get(), m_mainWindow.get());

    m_trayIcon =
        std::make_unique<TrayIcon>(Skin::pixmap(QStringLiteral("trayicon.png")),
                                   QStringLiteral("Menu Tavlin"), m_trayMenu.get(), m_mainWindow.get());
    QObject::connect(m_trayIcon.get(), &TrayIcon::clicked, m_mainWindow.get(), &QWidget::show);
    m_trayIcon->show();
}

Startup::~Startup()
{
    // The mail checker is stopped here first, once it exists.
    m_trayIcon.reset();
    m_mailMenu.reset();
    m_trayMenu.reset();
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
