#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;
class HttpParser;

// The provider's sites and our own web servers on 127.0.0.1, for the tests and the demo.
// It answers requests made to the origin servers (routed by the Host header) and requests
// made to a proxy (absolute "http://host/path" targets, routed by their host), so the program
// reaches it through its ordinary proxy setting.
class ProviderSim : public QObject
{
    Q_OBJECT

public:
    explicit ProviderSim(QObject* parent = nullptr);
    ~ProviderSim() override;

    // 0 picks a free port.
    bool listen(quint16 port = 0);
    quint16 port() const;

    // Body of our web site's "/version.php"; newer than ours by default, so the demo
    // shows the update.
    void setVersion(const QByteArray& version) { m_version = version; }
    QByteArray version() const { return m_version; }

    // Every request received, byte for byte, oldest first.
    QList<QByteArray> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Closes the connection after every response, as some proxies do.
    void setCloseAfterResponse(bool close) { m_closeAfterResponse = close; }

    // Sends responses at this steady rate (0: as fast as the socket takes them), so a timed
    // download sees a known speed.
    void setRateLimit(qint64 bytesPerSecond) { m_rateLimit = bytesPerSecond; }
    qint64 rateLimit() const { return m_rateLimit; }

signals:
    void requestReceived(const QByteArray& raw);

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void handleRequest(QTcpSocket* socket, Connection& connection);
    void send(QTcpSocket* socket, const QByteArray& bytes, bool closing);

    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, Connection*> m_connections;
    QByteArray m_version = "2.1";
    QList<QByteArray> m_requests;
    bool m_closeAfterResponse = false;
    qint64 m_rateLimit = 0;
};
