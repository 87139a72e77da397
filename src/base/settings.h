#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The one place that names every settings key and its default. Every reader creates its
// QSettings on the spot, so nothing caches a value between reads. An absent string key
// reads as a null QString, an empty stored one as an empty (non-null) QString.
namespace Settings {

namespace Key {
inline const QString AccountLogin = QStringLiteral("/Tavlin/Account/login");
inline const QString AccountPassword = QStringLiteral("/Tavlin/Account/password");
inline const QString ConnectionType = QStringLiteral("/Tavlin/Connection/Type");
inline const QString AutoConnect = QStringLiteral("/Tavlin/Connection/AutoConnect");
inline const QString LineInfo = QStringLiteral("/Tavlin/Options/LineInfo");
inline const QString AutoStart = QStringLiteral("/Tavlin/Options/AutoStart");
inline const QString Notification = QStringLiteral("/Tavlin/Options/Notification");
// Absent: on when the desktop has a notification service.
inline const QString DesktopNotifications = QStringLiteral("/Tavlin/Options/DesktopNotifications");
inline const QString Archivage = QStringLiteral("/Tavlin/Options/Archivage");
inline const QString UseProxy = QStringLiteral("/Tavlin/Proxy/UseProxy");
inline const QString ProxyIP = QStringLiteral("/Tavlin/Proxy/IP");
inline const QString ProxyPort = QStringLiteral("/Tavlin/Proxy/Port");
inline const QString ProxyLogin = QStringLiteral("/Tavlin/Proxy/Login");
inline const QString ProxyPassword = QStringLiteral("/Tavlin/Proxy/Password");
inline const QString MailAccounts = QStringLiteral("/Tavlin/MailAccounts");
// A mailbox's entry: its login under MailAccounts, holding its password.
inline QString mailbox(const QString& login)
{
    return MailAccounts + QLatin1Char('/') + login;
}
inline bool isMailbox(const QString& key)
{
    return key.startsWith(MailAccounts + QLatin1Char('/'));
}
// Not in the configuration dialog: where the mail checker finds its IMAP server when it is not
// the provider's (the demo points it at the simulator). Absent, the build's constants apply.
inline const QString ImapAddress = QStringLiteral("/Tavlin/Imap/Address");
inline const QString ImapPort = QStringLiteral("/Tavlin/Imap/Port");
// Hidden: set once an IMAP server ("address:port") offered STARTTLS, so that a LOGIN never goes
// to it in clear again.
inline QString imapSecure(const QString& server)
{
    return QStringLiteral("/Tavlin/Imap/Secure/") +
           QString(server).replace(QLatin1Char('/'), QLatin1Char('_'));
}
// Hidden: where the webmail login form posts (host[:port]); absent means the build's webmail host.
inline const QString WebmailHost = QStringLiteral("/Tavlin/Webmail/Host");
// Hidden: a file of extra certificate authorities trusted for the web servers besides the
// system's (the simulator's own CA, in the demo and the tests); absent in a normal run.
inline const QString ExtraCaFile = QStringLiteral("/Tavlin/Network/ExtraCaFile");
inline const QString ParentalPassword = QStringLiteral("/Tavlin/Parental/password");
// Hidden, one per password key: "keyring" while that password is kept in the keyring. The file
// says where a password is, never what it is, so that a keyring that hides its entries (locked,
// absent, silent) is not taken for one that holds none.
inline QString keyringRecord(const QString& passwordKey)
{
    return QStringLiteral("/Tavlin/Keyring/") +
           QString(passwordKey).remove(QLatin1String("/Tavlin/")).replace(QLatin1Char('/'), QLatin1Char('_'));
}
inline const QString ParentalPassphrase = QStringLiteral("/Tavlin/Parental/passphrase");
// Hidden: the home folder whose browsers parental control reads (the demo's throw-away home);
// absent means the user's own.
inline const QString ParentalBrowserHome = QStringLiteral("/Tavlin/Parental/BrowserHome");
} // namespace Key

// Null when absent.
QString string(const QString& key);
// The key's default when absent; text that is not a number reads as 0.
int integer(const QString& key);
// The key's default (false for every boolean key) when absent.
bool boolean(const QString& key);

bool contains(const QString& key);
void setValue(const QString& key, const QVariant& value);
// A password key is removed from wherever it is kept.
void remove(const QString& key);

// Passwords. They live in the desktop keyring when one answers, else scrambled in the file.
// loadSecrets() reads them all once, asynchronously, into memory (again when called again);
// until then, and for a key the keyring could not give back, a password is unknown. Before
// the first loadSecrets() the file is the only store. Only the GUI thread calls these.
bool isSecret(const QString& key);
void loadSecrets();
bool secretsLoaded();
// The keyring is the store (known once the secrets are loaded).
bool usesKeyring();
// A password as far as the store knows it: none while the keyring has not given it back (or
// failed to); an empty string when no password is stored.
using Password = std::optional<QString>;
// Null when absent or unknown.
QString password(const QString& key);
Password knownPassword(const QString& key);
bool passwordKnown(const QString& key);
// Why a password will not become known this run, in French with the keyring's reason; empty
// while it is known or may still come. SettingsNotifier::passwordResolved() tells when either
// changes.
QString passwordFailure(const QString& key);
// The keyring's service name for this settings folder: the default folder keeps the bare
// name, any other carries its path, so two folders never share an entry.
QString keyringService();
// Removes every password of this settings folder from the keyring (the demo's, when it ends);
// calls `done` when the keyring has answered for each.
void forgetKeyringPasswords(const std::function<void()>& done);
// Whether a password is stored; an unknown one counts as stored, so that a gate never lets
// someone set a password the keyring merely failed to give back.
bool hasPassword(const QString& key);
// Takes effect in memory at once; the keyring write follows. The file keeps the password,
// scrambled, when the keyring refuses it or still has it in hand when flushSecrets() runs.
void setPassword(const QString& key, const QString& plain);
// Keyring writes under way, which flushSecrets() would put in the file.
bool secretsPending();
void flushSecrets();

// Mailbox logins under "/Tavlin/MailAccounts", in the store's order.
QStringList mailAccounts();

// The settings file holds passwords: keep it and its folder owner-only (Qt itself creates
// the file world-readable). Called at start; later rewrites keep the file's mode.
void secureStore();
QString fileName();

} // namespace Settings
