#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// Whether the desktop offers a system tray, asked without going through QSystemTrayIcon: Qt
// decides once per process between the StatusNotifierItem protocol and the X tray, on its
// first tray call, so asking it before a panel is up would make it ignore a notifier host that
// registers later (as panels do at logon).
namespace TrayProbe {

// A StatusNotifierWatcher with a host on the session bus (KDE, GNOME with AppIndicator…).
// Blocking: asked once at start.
bool notifierHostRegistered();

// An XEmbed tray owning the X tray selection of the first screen.
bool xembedTrayPresent();

// The last known state, kept up to date by TrayWatch; costs nothing.
bool available();

// Tests: 1 a tray is there, 0 none, -1 ask the desktop (the default).
void setOverride(int available);

} // namespace TrayProbe

// Follows the desktop's trays as they come and go, by notification only: the notifier
// watcher's appearance and host signals on the session bus, and the X tray selection's owner
// changes. After the first look at start it makes no blocking call and polls nothing.
class TrayWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    static TrayWatch* instance();

    bool available() const { return m_notifierHost || m_xembedTray; }

signals:
    void availabilityChanged(bool available);

protected:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    TrayWatch();
    void watchNotifierHost();
    void askNotifierHost();
    void watchXTray();
    void update(bool notifierHost, bool xembedTray);

    bool m_notifierHost = false;
    bool m_xembedTray = false;
    quint32 m_trayAtom = 0;
    quint8 m_xfixesEvent = 0;
};
