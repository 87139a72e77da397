#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslConfiguration>

class QSslSocket;
class QTcpSocket;

// A proxy on 127.0.0.1 in front of a server that speaks plain HTTP (the simulator, a test's
// scripted server). Plain requests pass through unchanged; a CONNECT is answered once the
// server behind accepted a connection, and its tunnel's TLS ends here, with a certificate for
// the names the program asks for, so the server behind sees exactly the bytes sent inside TLS.
// With credentials set, a connection whose first request lacks them gets a 407.
class TlsFront : public QObject
{
    Q_OBJECT

public:
    TlsFront(quint16 backendPort, const QSslConfiguration& server, QObject* parent = nullptr);
    ~TlsFront() override;

    // The certificate and key files the simulator serves (from make-ca.sh); null when unreadable.
    static QSslConfiguration serverConfiguration(const QString& certificateFile, const QString& keyFile);

    bool listen(quint16 port = 0);
    quint16 port() const;

    // "Basic …" that the first request of every connection must carry; empty: none asked.
    void setRequiredAuthorization(const QByteArray& authorization) { m_authorization = authorization; }

    // The heads of the CONNECT requests received, oldest first.
    QList<QByteArray> connects() const { return m_connects; }

private:
    class Server;
    struct Link;

    void onIncoming(QSslSocket* client);
    void onClientBytes(Link* link);
    void openBackend(Link* link);
    void close(Link* link);

    Server* m_server;
    quint16 m_backendPort;
    QSslConfiguration m_configuration;
    QByteArray m_authorization;
    QList<QByteArray> m_connects;
    QList<Link*> m_links;
};
