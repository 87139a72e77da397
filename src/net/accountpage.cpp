/*
 * Reads the subscriber account from the settings, and supplies the messages and the query string
 * that windows and requests built on that account use.
 */
#include "net/accountpage.h"

#include "base/settings.h"
#include "net/webrequest.h"

Account storedAccount()
{
    return {Settings::string(Settings::Key::AccountLogin),
            Settings::knownPassword(Settings::Key::AccountPassword)};
}

QStringList accountSecrets()
{
    // The account password comes first, followed by the names that proxySecrets() returns.
    return QStringList{Settings::Key::AccountPassword} + proxySecrets();
}

QString keyringSilentText()
{
    return QStringLiteral("Le trousseau de clés ne répond pas : le mot de passe n'a pas pu être lu.");
}

QString keyringFailedText(const QString& reason)
{
    return QStringLiteral("Le mot de passe n'a pas pu être lu depuis le trousseau de clés : ") + reason +
           QLatin1Char('.');
}

QString accountQuery(const QString& login, const QString& password)
{
    // Both values pass through encodeQueryValue, while the keys and separators are fixed text.
    return QStringLiteral("?login=") + encodeQueryValue(login) + QStringLiteral("&pass=") +
           encodeQueryValue(password);
}
