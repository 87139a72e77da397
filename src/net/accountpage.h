#pragma once

#include <QString>

// The subscriber account a window's requests carry, as configured when the window was built.
struct Account
{
    QString login;
    QString password;
};

// The account of the settings, read now.
Account storedAccount();

// "?login=" + login + "&pass=" + password, each value encoded for the query string.
QString accountQuery(const QString& login, const QString& password);
