#pragma once

#include <QHostAddress>
#include <QList>
#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

// A scripted HTTP server on 127.0.0.1: each request it reads (up to its blank line) gets the
// next reply of the script, however the client spreads its requests over connections.
// With no reply left it says nothing, like a stalled server.
class RawServer : public QObject
{
    Q_OBJECT

public:
    enum class After { Keep, Close, Reset };
    struct Reply
    {
        QByteArray bytes;
        After after = After::Keep;
        bool byteByByte = false;
        // With byteByByte: the bytes before this one go at once.
        qsizetype trickleFrom = 0;
    };

    RawServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &RawServer::accept);
        m_server.listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return m_server.serverPort(); }
    void addReply(const QByteArray& bytes, After after = After::Keep, bool byteByByte = false,
                  qsizetype trickleFrom = 0)
    {
        m_script.enqueue({bytes, after, byteByByte, trickleFrom});
    }

    QList<QByteArray> requests;
    int connections = 0;

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++connections;
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket* socket)
    {
        QByteArray& pending = m_pending[socket];
        pending += socket->readAll();
        qsizetype end;
        while ((end = pending.indexOf("\r\n\r\n")) >= 0) {
            requests.append(pending.left(end + 4));
            pending.remove(0, end + 4);
            if (m_script.isEmpty())
                continue;
            const Reply reply = m_script.dequeue();
            if (reply.byteByByte) {
                socket->write(reply.bytes.left(reply.trickleFrom));
                trickle(socket, reply, reply.trickleFrom);
            }
            else
                send(socket, reply.bytes, reply.after);
        }
    }

    // One byte per event-loop turn, so the client really reads them one by one.
    void trickle(QTcpSocket* socket, const Reply& reply, qsizetype next)
    {
        if (next == reply.bytes.size()) {
            send(socket, QByteArray(), reply.after);
            return;
        }
        socket->write(reply.bytes.mid(next, 1));
        socket->flush();
        QTimer::singleShot(1, socket, [this, socket, reply, next] { trickle(socket, reply, next + 1); });
    }

    static void send(QTcpSocket* socket, const QByteArray& bytes, After after)
    {
        socket->write(bytes);
        socket->flush();
        if (after == After::Close) {
            socket->disconnectFromHost();
        } else if (after == After::Reset) {
            // Zero linger turns the close into a reset.
            const linger hard{1, 0};
            setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard,
                       sizeof hard);
            socket->abort();
        }
    }

    QTcpServer m_server;
    QQueue<Reply> m_script;
    QHash<QTcpSocket*, QByteArray> m_pending;
};
