#pragma once

// Whether the desktop offers a system tray right now, asked without going through
// QSystemTrayIcon: Qt decides once per process between the StatusNotifierItem protocol
// and the X tray, on its first tray call, so asking it before a panel is up would make it
// ignore a notifier host that registers later (as panels do at logon).
namespace TrayProbe {

// A StatusNotifierWatcher with a host on the session bus (KDE, GNOME with AppIndicator…).
bool notifierHostRegistered();

// An XEmbed tray owning the X tray selection of the first screen.
bool xembedTrayPresent();

bool available();

// Tests: 1 a tray is there, 0 none, -1 ask the desktop (the default).
void setOverride(int available);

} // namespace TrayProbe
