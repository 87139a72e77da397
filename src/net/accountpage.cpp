#include "net/accountpage.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "net/webrequest.h"

void requestAccountPage(const QString& path, HttpTransfer* http, QIODevice* to, const QString& referer)
{
    const QString login = Settings::string(Settings::Key::AccountLogin);
    const QString password = Settings::password(Settings::Key::AccountPassword);
    webRequest(QStringLiteral(TAVLIN_SUBSCRIBER_HOST), path + accountQuery(login, password), http, to,
               referer);
}

QString accountQuery(const QString& login, const QString& password)
{
    return QStringLiteral("?login=") + encodeQueryValue(login) + QStringLiteral("&pass=") +
           encodeQueryValue(password);
}

QString providerUnavailableMessage()
{
    return QStringLiteral("Les informations sont actuellement indisponibles sur le serveur de free <BR>") +
           QString(23, QLatin1Char(' ')) +
           QStringLiteral("ou votre identifiant et votre mot de passe sont incorrects.");
}
