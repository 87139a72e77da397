#include "mail/mailboxcreation.h"

#include "base/buildconstants.h"
#include "mail/mailaccounts.h"
#include "net/webrequest.h"

namespace MailboxCreation {

namespace {
const QString TakenMarker = QStringLiteral("Vous pouvez par exemple utiliser le login suivant : <B>");
const QString SuggestionEnd = QStringLiteral("</B>");
const QString CreatedMarker = QStringLiteral("<br><br>Vos comptes secondaires seront activ");

QString atDomain(const QString& name)
{
    return name + QLatin1Char('@') + QStringLiteral(TAVLIN_MAIL_DOMAIN);
}
} // namespace

QString refusal(const QString& name, const QString& password, const QString& confirmation)
{
    if (name.isEmpty() || password.isEmpty())
        return QStringLiteral("Veuillez rentrer un identifiant ainsi qu'un mot de passe.");
    if (password.size() < 6)
        return QStringLiteral("Votre mot de passe est trop court, la taille de celui-ci doit être de 6 "
                              "caractères.");
    if (password != confirmation)
        return QStringLiteral("Les mots de passe ne sont pas identiques.");
    // The created mailbox is stored under its name.
    return MailAccounts::loginRefusal(name);
}

QString requestPath(const QString& accountLogin, const QString& accountPassword, const QString& name,
                    const QString& password, const QString& confirmation)
{
    return QStringLiteral("/freetelecom/adslmbox.pl?login=") + encodeQueryValue(accountLogin) +
           QStringLiteral("&passwd=") + encodeQueryValue(accountPassword) + QStringLiteral("&boite=") +
           encodeQueryValue(name) + QStringLiteral("&boitepass=") + encodeQueryValue(password) +
           QStringLiteral("&boitepass2=") + encodeQueryValue(confirmation);
}

Reply readReply(const QString& text)
{
    const qsizetype taken = text.indexOf(TakenMarker);
    if (taken >= 0) {
        const qsizetype start = taken + TakenMarker.size();
        const qsizetype end = text.indexOf(SuggestionEnd, start);
        return {Reply::Kind::Taken, end < 0 ? text.mid(start) : text.mid(start, end - start)};
    }
    if (text.contains(CreatedMarker))
        return {Reply::Kind::Created, QString()};
    return {};
}

QString takenMessage(const QString& name, const QString& suggestion)
{
    return QStringLiteral("Désolé, l'email ") + atDomain(name) + QStringLiteral(" est déjà utilisé.\n") +
           QStringLiteral("Vous pouvez par exemple utiliser l'email suivant : ") + atDomain(suggestion);
}

QString createdMessage(const QString& name, const QString& password)
{
    // The password on a line of its own, so that a period cannot be taken for part of it.
    return QStringLiteral("Votre nouveau compte email a été créé.\nIdentifiant : ") + name +
           QStringLiteral("\nMot de passe : ") + password +
           QStringLiteral("\nIl sera effectif d'ici 2 heures.");
}

QString transferFailedMessage(const QString& transferError)
{
    return QStringLiteral("Impossible de créer votre boîte mail : ") + transferError;
}

QString unrecognisedMessage()
{
    return QStringLiteral("Le serveur de Free n'a pas confirmé la création de votre boîte mail.<BR>"
                          "Vérifiez votre identifiant et votre mot de passe Free.");
}

QString withoutSecrets(QString text, const QStringList& secrets)
{
    const QString mask = QStringLiteral("********");
    for (const QString& secret : secrets) {
        if (secret.isEmpty())
            continue;
        // A server may echo the request's query, or the value into a form of its page.
        for (const QString& form : {encodeQueryValue(secret), secret.toHtmlEscaped(), secret})
            text.replace(form, mask);
    }
    return text;
}

} // namespace MailboxCreation
