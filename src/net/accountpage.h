#pragma once

#include "base/settings.h"

#include <QString>
#include <QStringList>

// The subscriber account a window's requests carry, as configured when the window was built.
// A password the keyring has not given back is none, never an empty one: no request goes
// out with it.
struct Account
{
    QString login;
    Settings::Password password = QStringLiteral("");
};

// The account of the settings, read now.
Account storedAccount();
// The passwords a request with the account (and through the proxy) needs.
QStringList accountSecrets();

// What a window says when a password it needs did not come from the keyring in time.
QString keyringSilentText();
// What it says when the keyring answered with a failure (`reason`, from the store).
QString keyringFailedText(const QString& reason);

// "?login=" + login + "&pass=" + password, each value encoded for the query string.
QString accountQuery(const QString& login, const QString& password);
