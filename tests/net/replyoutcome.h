#pragma once

#include "net/pageclient.h"
#include "net/webrequest.h"

#include <QObject>

// The proxy on 127.0.0.1:`port`, with credentials when a login is given.
inline ProxySetting proxyTo(quint16 port, const QString& login = QString(),
                            const QString& password = QString())
{
    ProxySetting proxy;
    proxy.on = true;
    proxy.host = QStringLiteral("127.0.0.1");
    proxy.port = port;
    proxy.login = login;
    proxy.password = password;
    return proxy;
}

// What a reply said when it finished: it is deleted soon after.
struct Outcome
{
    explicit Outcome(PageReply* reply)
    {
        QObject::connect(reply, &PageReply::finished, reply, [this, reply] {
            finished = true;
            failed = reply->failed();
            proxyRefused = reply->proxyRefused();
            error = reply->errorString();
            body = reply->body();
            page = reply->page();
            hasPage = reply->hasPage();
            succeeded = reply->succeeded();
            status = reply->status();
        });
    }
    bool finished = false;
    bool failed = false;
    bool proxyRefused = false;
    QString error;
    QByteArray body;
    QString page;
    bool hasPage = false;
    bool succeeded = false;
    int status = 0;
};
