#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class DesktopNotifier;
class MailChecker;
class MailIdle;
class MainFormImpl;
class NotifierFormImpl;
class QMenu;
class SleepWatcher;
class TrayIcon;
class UnreadMail;

// The long-lived objects of a run, built in start-up order and torn down in reverse.
class Startup
{
public:
    Startup();
    ~Startup();

    // Shows the main window, or keeps it hidden in the tray when the session's autostart entry
    // started the program (`atLogon`) and the user asked for that.
    void showMainWindow(bool atLogon);
    // Another start of the program: the window back, however it left, in front.
    void bringBackMainWindow();

    MainFormImpl* mainWindow() const { return m_mainWindow.get(); }
    QMenu* trayMenu() const { return m_trayMenu.get(); }
    QMenu* mailMenu() const { return m_mailMenu.get(); }
    TrayIcon* trayIcon() const { return m_trayIcon.get(); }
    // Made on first use: the first frame does not wait for it.
    NotifierFormImpl* notifier();
    MailChecker* mailChecker() const { return m_mailChecker.get(); }
    MailIdle* mailIdle() const { return m_mailIdle.get(); }
    UnreadMail* unreadMail() const { return m_unreadMail.get(); }
    DesktopNotifier* desktopNotifier() const { return m_desktopNotifier.get(); }

private:
    void createMailChecker();
    void followSettings();
    void showUnreadMailInTray();
    void announce(const QList<QPair<QString, int>>& unread);

    std::unique_ptr<MainFormImpl> m_mainWindow;
    std::unique_ptr<UnreadMail> m_unreadMail;
    std::unique_ptr<NotifierFormImpl> m_notifier;
    std::unique_ptr<DesktopNotifier> m_desktopNotifier;
    std::unique_ptr<MailChecker> m_mailChecker;
    std::unique_ptr<MailIdle> m_mailIdle;
    std::unique_ptr<SleepWatcher> m_sleepWatcher;
    std::unique_ptr<QMenu> m_trayMenu;
    std::unique_ptr<QMenu> m_mailMenu;
    std::unique_ptr<TrayIcon> m_trayIcon;
};
