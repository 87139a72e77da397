#include "mail/mailaccounts.h"

#include "base/buildconstants.h"
#include "base/settings.h"

#include <algorithm>

namespace MailAccounts {

namespace {
const int MinimumPasswordLength = 6;
const QString Field = QStringLiteral("Adresse e-mail");

// The list's own key holds a value only where an empty login was stored.
bool emptyLoginStored()
{
    return Settings::contains(Settings::Key::MailAccounts);
}

// Removing the list's own key takes the whole list with it: the mailboxes are put back as
// they were.
void removeEmptyLogin()
{
    QList<QPair<QString, QString>> kept;
    for (const QString& login : Settings::mailAccounts())
        kept.append({login, Settings::string(key(login))});
    Settings::remove(key(QString()));
    for (const auto& [login, value] : kept)
        Settings::setValue(key(login), value);
}
} // namespace

QString domainSuffix()
{
    return QStringLiteral("@") + QStringLiteral(TAVLIN_MAIL_DOMAIN);
}

QString address(const QString& login)
{
    return login + domainSuffix();
}

QString loginOf(const QString& address)
{
    return address.section(QLatin1Char('@'), 0, 0);
}

QString key(const QString& login)
{
    return Settings::Key::mailbox(login);
}

QStringList logins()
{
    return Settings::mailAccounts();
}

QStringList listed()
{
    QStringList all = logins();
    if (emptyLoginStored())
        all.prepend(QString());
    return all;
}

QString loginAt(int index)
{
    const QStringList all = logins();
    return index >= 0 && index < all.size() ? all.at(index) : QString();
}

bool exists(const QString& login)
{
    return Settings::contains(key(login));
}

Settings::Password password(const QString& login)
{
    return Settings::knownPassword(key(login));
}

QList<MailboxCredentials> credentials()
{
    QList<MailboxCredentials> out;
    for (const QString& login : logins())
    {
        const Settings::Password plain = password(login);
        out.append({login, plain.value_or(QString()), plain.has_value()});
    }
    return out;
}

void store(const QString& login, const QString& plainPassword)
{
    Settings::setPassword(key(login), plainPassword);
}

void remove(const QString& login)
{
    if (login.isEmpty())
        removeEmptyLogin();
    else
        Settings::remove(key(login));
}

QString loginRefusal(const QString& login)
{
    if (login.trimmed().isEmpty())
        return QStringLiteral("Veuillez indiquer le nom de la boîte mail dans le champ « %1 ».").arg(Field);
    if (std::any_of(login.begin(), login.end(), [](QChar c) { return c.isSpace(); }))
        return QStringLiteral("Le champ « %1 » ne peut pas contenir d'espace.").arg(Field);
    for (const QChar c : {QLatin1Char('@'), QLatin1Char('/')}) {
        if (login.contains(c))
            return QStringLiteral("Le champ « %1 » ne peut pas contenir le caractère « %2 ».").arg(Field, c);
    }
    return QString();
}

QString completeAddress(const QString& typed)
{
    if (loginOf(typed).trimmed().isEmpty() || typed.contains(domainSuffix()))
        return typed;
    return typed + domainSuffix();
}

QString addRefusal(const QString& address, const QString& password)
{
    const QString login = loginOf(address);
    if (const QString refusal = loginRefusal(login); !refusal.isEmpty())
        return refusal;
    if (password.size() < MinimumPasswordLength)
        return QStringLiteral("Votre mot de passe est trop court, la taille de celui-ci doit être au "
                              "minimum de 6 caractères.");
    if (exists(login))
        return QStringLiteral("Vous avez déjà configuré ce compte mail !");
    return QString();
}

} // namespace MailAccounts
