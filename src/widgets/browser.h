#pragma once

#include <QString>

class QWidget;

// Hands a web address, a "mailto:" address or a local file to the user's default application.
// False without a parent or when nothing takes it.
bool openInBrowser(QWidget* parent, const QString& target);

// The same, telling the user `message` over `parent` when nothing took the target, also when the
// desktop's opener reports so after this returned.
bool openOrAlert(QWidget* parent, const QString& target, const QString& message);

// The same for web pages, with the message that no browser could be found.
void openPageOrAlert(QWidget* parent, const QString& url);

namespace Browser {

// Opens targets by running `program` with the target, whose exit status says whether it could
// open it; empty: through the toolkit's desktop services, which cannot tell. Tests set their own.
void useOpenCommand(const QString& program);
// The desktop's own command (xdg-open) where there is one outside a sandbox.
void useDesktopCommand();

} // namespace Browser
