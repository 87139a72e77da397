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
// listener closes after serving it, or when its time is up, whichever comes first. Only a
// connection made by this program's own user is served: the page holds a password, and every
// local user can read the browser's command line.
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

    // The user owning the loopback TCP connection from `peerPort` to `serverPort`, read from
    // the text of /proc/net/tcp or tcp6; -1 when no such connection is listed.
    static qint64 connectionOwner(const QByteArray& table, quint16 peerPort, quint16 serverPort);

signals:
    void finished(bool served);

private:
    struct Client;

    void onNewConnection();
    bool fromOwnUser(const QTcpSocket* socket) const;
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
