#pragma once

#include "base/settings.h"
#include "mail/mailchecker.h"

#include <QString>
#include <QStringList>

// The subscriber's mailboxes as the settings store keeps them: one entry per mailbox login
// (the address without "@" and domain) under "/Tavlin/MailAccounts", holding the scrambled
// password. The store's entry order is the order used everywhere.
namespace MailAccounts {

// "@" followed by the provider's mail domain.
QString domainSuffix();
// The address shown to the user.
QString address(const QString& login);
// The address up to its first "@" (the whole text when it has none).
QString loginOf(const QString& address);
QString key(const QString& login);

QStringList logins();
// The logins as the manager lists them: also an empty one that an earlier version could store on
// the list's own key, so that it can be removed.
QStringList listed();
// The login at that position of a fresh read of the list; empty at or past its end.
QString loginAt(int index);
bool exists(const QString& login);
// Empty when the entry is missing; none while its password is unknown.
Settings::Password password(const QString& login);
// Every mailbox with its password, for the mail checker.
QList<MailboxCredentials> credentials();
void store(const QString& login, const QString& plainPassword);
void remove(const QString& login);

// Why a login cannot be a mailbox name, naming the field it was typed in: empty (its key would
// be the list's own), blanks, "@" (the address would be cut there) or "/" (its key would name an
// entry of another group). Empty when it can be one.
QString loginRefusal(const QString& login);

// The typed address with the domain suffix appended when it does not hold it anywhere, and only
// onto a name: an address without one is left as typed.
QString completeAddress(const QString& typed);
// Why a mailbox cannot be added, as the alert says it; empty when it can.
// Checks the login, the length of the password, then whether the login is already stored.
QString addRefusal(const QString& address, const QString& password);

} // namespace MailAccounts
