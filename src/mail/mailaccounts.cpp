#include "mail/mailaccounts.h"

#include "base/buildconstants.h"
#include "base/settings.h"

namespace MailAccounts {

namespace {
const int MinimumPasswordLength = 6;
}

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

QString loginAt(int index)
{
    const QStringList all = logins();
    return index >= 0 && index < all.size() ? all.at(index) : QString();
}

bool exists(const QString& login)
{
    return Settings::contains(key(login));
}

QString password(const QString& login)
{
    const QString plain = Settings::password(key(login));
    return plain.isNull() ? QStringLiteral("") : plain;
}

QList<MailboxCredentials> credentials()
{
    QList<MailboxCredentials> out;
    for (const QString& login : logins())
        out.append({login, password(login), Settings::passwordKnown(key(login))});
    return out;
}

void store(const QString& login, const QString& plainPassword)
{
    Settings::setPassword(key(login), plainPassword);
}

void remove(const QString& login)
{
    Settings::remove(key(login));
}

QString loginRefusal(const QString& login)
{
    if (login.contains(QLatin1Char('/')))
        return QStringLiteral("Un identifiant ne peut pas contenir le caractère \"/\".");
    return QString();
}

QString completeAddress(const QString& typed)
{
    return typed.contains(domainSuffix()) ? typed : typed + domainSuffix();
}

QString addRefusal(const QString& address, const QString& password)
{
    if (password.size() < MinimumPasswordLength)
        return QStringLiteral("Votre mot de passe est trop court, la taille de celui-ci doit être au "
                              "minimum de 6 caractères.");
    const QString login = loginOf(address);
    if (const QString refusal = loginRefusal(login); !refusal.isEmpty())
        return refusal;
    if (exists(login))
        return QStringLiteral("Vous avez déjà configuré ce compte mail !");
    return QString();
}

} // namespace MailAccounts
