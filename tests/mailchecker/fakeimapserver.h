#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// A scripted IMAP peer on 127.0.0.1 for the cases no real server shows on demand: it sends
// `greeting` (nothing when empty) and answers each received line with `answer(line)`.
// `relayPort`, when set, turns every connection after the first silent one into a byte
// relay to that port, so a real server sits behind a first connection that never answers.
class FakeImapServer : public QObject
{
public:
    QByteArray greeting;
    std::function<QByteArray(const QByteArray& line)> answer;
    quint16 relayPort = 0;
    // With relayPort: relay the first connection too.
    bool relayEveryConnection = false;
    // With relayPort: what the server sends passes through this, by connection number (from 1).
    std::function<QByteArray(int connection, QByteArray bytes)> fromServer;
    // Sent every 100 ms on each scripted connection, for as long as it lasts.
    QByteArray trickle;
    QByteArray received; // everything the client sent, as sent
    int connections = 0;

    explicit FakeImapServer(quint16 port = 0)
    {
        m_server.listen(QHostAddress::LocalHost, port);
        connect(&m_server, &QTcpServer::newConnection, this, &FakeImapServer::accept);
    }
    quint16 port() const { return m_server.serverPort(); }
    // Every connection open now goes silent for good and is never closed, as a peer that went
    // away without a word (the computer asleep); new ones are served.
    void blackHole()
    {
        for (const QPointer<QTcpSocket>& socket : std::as_const(m_open)) {
            if (socket) {
                socket->disconnect(this);
                for (QTimer* timer : socket->findChildren<QTimer*>())
                    timer->stop();
            }
        }
        m_open.clear();
    }
    // Resets every connection open now, as a restarting server or a changing network would.
    void resetConnections()
    {
        for (const QPointer<QTcpSocket>& socket : std::as_const(m_open)) {
            if (socket)
                socket->abort();
        }
        m_open.clear();
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            ++connections;
            m_open << socket;
            if (relayPort != 0 && (connections > 1 || relayEveryConnection))
                relay(socket);
            else
                script(socket);
        }
    }

    void script(QTcpSocket* socket)
    {
        if (!greeting.isEmpty())
            socket->write(greeting);
        if (!trickle.isEmpty()) {
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket] { socket->write(trickle); });
            timer->start(100);
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const QByteArray bytes = socket->readAll();
            received += bytes;
            m_pending += bytes;
            for (int end = m_pending.indexOf('\n'); end >= 0 && answer; end = m_pending.indexOf('\n')) {
                socket->write(answer(m_pending.left(end + 1)));
                m_pending.remove(0, end + 1);
            }
        });
    }

    void relay(QTcpSocket* client)
    {
        auto* upstream = new QTcpSocket(client);
        upstream->connectToHost(QHostAddress::LocalHost, relayPort);
        connect(client, &QTcpSocket::readyRead, upstream, [this, client, upstream] {
            const QByteArray bytes = client->readAll();
            received += bytes;
            upstream->write(bytes);
        });
        const int connection = connections;
        connect(upstream, &QTcpSocket::readyRead, client, [this, client, upstream, connection] {
            const QByteArray bytes = upstream->readAll();
            client->write(fromServer ? fromServer(connection, bytes) : bytes);
        });
        connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
    }

    QTcpServer m_server;
    QByteArray m_pending;
    QList<QPointer<QTcpSocket>> m_open;
};
