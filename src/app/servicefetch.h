#pragma once

#include <QString>

class HttpTransfer;
class QBuffer;

// The way a service window fetches its page of the provider's subscriber site: the stored
// account, read afresh, appended to `path` as "?login=…&pass=…"; the wait cursor is pushed
// here and popped by the window's reply handler.
void requestAccountPage(const QString& path, HttpTransfer* http, QBuffer* to,
                        const QString& referer = QString());

// "?login=" + login + "&pass=" + password, each value encoded for the query string.
QString accountQuery(const QString& login, const QString& password);

// Shown when a provider page lacks the marker that proves it is the expected page.
QString providerUnavailableMessage();
