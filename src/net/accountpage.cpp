#include "net/accountpage.h"

#include "base/settings.h"
#include "net/webrequest.h"

Account storedAccount()
{
    return {Settings::string(Settings::Key::AccountLogin),
            Settings::password(Settings::Key::AccountPassword)};
}

QString accountQuery(const QString& login, const QString& password)
{
    return QStringLiteral("?login=") + encodeQueryValue(login) + QStringLiteral("&pass=") +
           encodeQueryValue(password);
}
