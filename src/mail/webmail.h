#pragma once

#include <QString>

class QWidget;

// Opens a mailbox in the provider's webmail, already logged in, in the user's browser.
// Nothing is opened without a parent window.
namespace Webmail {

void open(QWidget* parent, const QString& login, const QString& password);
// The password is read from the stored mail account, once the keyring has given it back.
void openByLogin(QWidget* parent, const QString& login);

} // namespace Webmail
