#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

// An HTTP server on 127.0.0.1 that holds every request until the test answers it, so replies
// can come in any order. Requests are known by the target of their request line.
class HeldServer : public QObject
{
public:
    HeldServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> targets() const { return m_held.keys(); }
    qsizetype held() const { return m_held.size(); }

    void answer(const QByteArray& target, const QByteArray& body, const QByteArray& status = "200 OK")
    {
        QTcpSocket* socket = m_held.take(target);
        socket->write("HTTP/1.1 " + status +
                      "\r\nContent-Type: text/plain; charset=iso-8859-1\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    // New connections are refused from now on; those already made carry on.
    void stopListening() { m_server.close(); }

    // Resets the connection without a byte of reply.
    void fail(const QByteArray& target)
    {
        QTcpSocket* socket = m_held.take(target);
        const linger hard{1, 0};
        setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        socket->abort();
    }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& pending = m_pending[socket];
        pending += socket->readAll();
        qsizetype end;
        while ((end = pending.indexOf("\r\n\r\n")) >= 0) {
            const QByteArray line = pending.left(pending.indexOf("\r\n"));
            m_held.insert(line.split(' ').value(1), socket);
            pending.remove(0, end + 4);
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QHash<QByteArray, QTcpSocket*> m_held;
};
