#include "scriptedsite.h"

#include <QTcpServer>
#include <QTcpSocket>

ScriptedSite::ScriptedSite(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedSite::onNewConnection);
}

quint16 ScriptedSite::port() const
{
    return m_server->serverPort();
}

void ScriptedSite::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

// Requests are GETs without a body, so a blank line ends each one.
void ScriptedSite::onReadyRead(QTcpSocket* socket)
{
    QByteArray& pending = m_pending[socket];
    pending += socket->readAll();
    for (qsizetype end = pending.indexOf("\r\n\r\n"); end >= 0; end = pending.indexOf("\r\n\r\n")) {
        const QByteArray target = pending.left(pending.indexOf("\r\n")).split(' ').value(1);
        pending.remove(0, end + 4);
        m_targets.append(target);
        // The path alone inside a tunnel; an absolute target to a plain proxy, whose path starts
        // at the first slash after the host.
        QByteArray path = target.startsWith('/') ? target : target.mid(target.indexOf('/', target.indexOf("//") + 2));
        path = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
        if (!m_pages.contains(path)) {
            socket->abort();
            return;
        }
        const QByteArray body = m_pages.value(path);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=iso-8859-1\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
}

#include "moc_scriptedsite.cpp"
