#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A byte relay on 127.0.0.1 in front of a real IMAP server that has the first connection
// dropped mid-session; later connections pass untouched. The client's side after STARTTLS is
// read as TLS records: when its `dropAtRecord`-th application-data record arrives (with TLS 1.3
// the first is the handshake's Finished, then one per command: LOGIN, SELECT, SEARCH), that
// record is held back and `drop` runs. `drop` either has the server itself end the session,
// whose last words then reach the client, or returns false, and the relay closes the client's
// connection without a word.
class DroppingRelay : public QObject
{
public:
    DroppingRelay(quint16 serverPort, int dropAtRecord, std::function<bool()> drop)
        : m_serverPort(serverPort), m_dropAt(dropAtRecord), m_drop(std::move(drop))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, &DroppingRelay::accept);
    }
    quint16 port() const { return m_server.serverPort(); }
    bool dropped() const { return m_dropped; }

private:
    void accept()
    {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            client->setParent(this);
            auto* upstream = new QTcpSocket(client);
            upstream->connectToHost(QHostAddress::LocalHost, m_serverPort);
            const bool watched = ++m_connections == 1;
            connect(client, &QTcpSocket::readyRead, upstream, [this, client, upstream, watched] {
                const QByteArray bytes = client->readAll();
                if (!watched) {
                    upstream->write(bytes);
                    return;
                }
                QByteArray passed;
                const bool dropNow = watch(bytes, passed);
                upstream->write(passed);
                upstream->flush();
                if (dropNow && !m_drop())
                    client->disconnectFromHost();
            });
            connect(upstream, &QTcpSocket::readyRead, client,
                    [client, upstream] { client->write(upstream->readAll()); });
            connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
        }
    }

    // Sets what of `bytes` may go on to the server; true when the session is to be dropped now.
    bool watch(const QByteArray& bytes, QByteArray& passed)
    {
        if (m_holding)
            return false;
        const qsizetype sent = m_seen.size();
        m_seen += bytes;
        passed = bytes;
        if (m_next < 0) {
            const qsizetype command = m_seen.indexOf("STARTTLS\r\n");
            if (command < 0)
                return false;
            m_next = command + 10;
        }
        // Record by record; a header not complete yet waits for more bytes.
        while (m_next + 5 <= m_seen.size()) {
            if (m_seen.at(m_next) == 0x17 && ++m_records == m_dropAt) {
                m_holding = true;
                passed = m_seen.mid(sent, qMax<qsizetype>(0, m_next - sent));
                m_dropped = true;
                return true;
            }
            const int length = (uchar(m_seen.at(m_next + 3)) << 8) | uchar(m_seen.at(m_next + 4));
            m_next += 5 + length;
        }
        return false;
    }

    QTcpServer m_server;
    quint16 m_serverPort;
    int m_dropAt;
    std::function<bool()> m_drop;
    int m_connections = 0;
    QByteArray m_seen;
    qsizetype m_next = -1; // where the next TLS record starts in m_seen; -1 before STARTTLS
    int m_records = 0;
    bool m_holding = false;
    bool m_dropped = false;
};
