#pragma once

#include <QString>

class QWidget;

// Hands a web address, a "mailto:" address or a local file to the user's default application.
// False without a parent or when nothing takes it.
bool openInBrowser(QWidget* parent, const QString& target);

// The same, telling the user over `parent` when no browser took the address.
void openPageOrAlert(QWidget* parent, const QString& url);
