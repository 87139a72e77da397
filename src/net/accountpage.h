#pragma once

#include <QString>

class HttpTransfer;
class QIODevice;

// The way a service fetches its page of the provider's subscriber site: the stored account,
// read afresh, appended to `path` as "?login=…&pass=…".
void requestAccountPage(const QString& path, HttpTransfer* http, QIODevice* to,
                        const QString& referer = QString());

// "?login=" + login + "&pass=" + password, each value encoded for the query string.
QString accountQuery(const QString& login, const QString& password);

// Shown when a provider page lacks the marker that proves it is the expected page.
QString providerUnavailableMessage();
