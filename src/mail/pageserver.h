#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QUrl>

class HttpParser;
class QTcpServer;
class QTcpSocket;

// Hands one page to the browser from 127.0.0.1 at an unguessable address, once: the
// listener closes after serving it, or when its time is up, whichever comes first.
class PageServer : public QObject
{
    Q_OBJECT

public:
    PageServer(const QByteArray& page, int lifetimeMs, QObject* parent = nullptr);
    ~PageServer() override;

    // False when no loopback port could be had.
    bool start();
    // "http://127.0.0.1:<port>/<128 random bits in hex>".
    QUrl url() const;
    bool isListening() const;
    // Stops listening and drops every connection; finished() follows once.
    void stop();

signals:
    void finished(bool served);

private:
    struct Client;

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpParser& request);
    void drop(QTcpSocket* socket);

    QByteArray m_page;
    QByteArray m_path;
    QTcpServer* m_server;
    QTimer m_lifetime;
    QHash<QTcpSocket*, Client*> m_clients;
    bool m_served = false;
    bool m_finished = false;
};
