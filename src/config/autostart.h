#pragma once

#include <QString>

// Starting the program at logon: an XDG autostart entry that runs the current working
// directory followed by the executable's name, or the installed executable when the program
// runs installed, with the one argument "--autostart" that keeps the window in the tray.
// Failures are not reported.
void setAutoStart(bool enable);

// An entry written before the argument existed gets it, its program and folder kept, so
// that the logon start still stays in the tray. Any other file is left alone.
void upgradeAutoStartEntry();

// "$XDG_CONFIG_HOME/autostart/tavlin.desktop" (by default under ~/.config).
QString autoStartFile();

// `program` as the one argument of a desktop entry's Exec value, quoted and escaped so that
// launchers run exactly that path whatever its characters.
QString desktopExecValue(const QString& program);
