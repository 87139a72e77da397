#pragma once

#include <QString>

// Starting the program at logon: an XDG autostart entry that runs the current working
// directory followed by the executable's name, or the installed executable when the program
// runs installed. Failures are not reported.
void setAutoStart(bool enable);

// "$XDG_CONFIG_HOME/autostart/tavlin.desktop" (by default under ~/.config).
QString autoStartFile();

// `program` as the one argument of a desktop entry's Exec value, quoted and escaped so that
// launchers run exactly that path whatever its characters.
QString desktopExecValue(const QString& program);
