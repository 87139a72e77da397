/*
 * Opens one TCP connection to a loopback port, writes raw request bytes and decodes whatever comes
 * back with HttpParser in response mode, turning each finished message into a Reply. read is the
 * only consumer of the socket: it runs on every readyRead, feeds the chunk until it is used up or
 * the parser reports an error, and carries body pieces across reads until a message completes. The
 * clock starts before connecting, so lastByteMs counts from construction.
 */
#pragma once

#include "net/httpparser.h"

#include <QElapsedTimer>
#include <QList>
#include <QTcpSocket>

// Speaks raw requests to the simulator on one connection and reads its replies with the
// program's own parser, noting when the last byte came.
class SimClient : public QObject
{
public:
    explicit SimClient(quint16 port)
    {
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { closed = true; });
        m_clock.start();
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }

    // Through the proxy, as the program speaks to the simulator.
    static QByteArray request(const QByteArray& host, const QByteArray& path, bool close = false)
    {
        return "GET http://" + host + path + " HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 0\r\n" +
               (close ? QByteArray("Connection: close\r\n") : QByteArray()) + "\r\n";
    }

    void send(const QByteArray& bytes) { m_socket.write(bytes); }

    struct Reply
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };
    QList<Reply> replies;
    bool closed = false;
    qint64 bytesRead = 0;
    // Stays -1 until the first read delivers bytes.
    qint64 lastByteMs = -1;

private:
    void read()
    {
        const QByteArray bytes = m_socket.readAll();
        bytesRead += bytes.size();
        lastByteMs = m_clock.elapsed();
        qsizetype pos = 0;
        while (pos < bytes.size() && !m_parser.hasError()) {
            // pos advances by what feed reports it consumed, so a chunk that ends one reply and
            // starts the next is split across passes, and each reply becomes its own entry.
            pos += m_parser.feed(bytes.constData() + pos, bytes.size() - pos);
            m_body += m_parser.takeBody();
            if (!m_parser.messageComplete())
                continue;
            replies.append({m_parser.statusCode(), m_parser.header("Content-Type"), m_body});
            m_body.clear();
            // Readies the parser for the next reply on the same connection.
            m_parser.nextMessage();
        }
    }

    QTcpSocket m_socket;
    HttpParser m_parser{HttpParser::Kind::Response};
    QByteArray m_body;
    QElapsedTimer m_clock;
};
