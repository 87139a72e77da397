/*
 * Runs a local proxy that relays bytes between clients and a plain TCP server on 127.0.0.1. Server
 * wraps each accepted descriptor in a QSslSocket and hands it to onIncoming, which makes a Link
 * and keeps it in m_links. onClientBytes buffers the client's bytes until a full head has arrived
 * and checks the proxy credentials when they are required. It then opens the backend connection.
 * For a CONNECT, the head is recorded and dropped, and TLS starts on the client socket once the
 * backend accepts. For a plain request, the head itself goes to the backend. Once the link is
 * open, bytes pass both ways unchanged. close ends a link only once and lets both sockets finish
 * writing before they go.
 */
#include "tlsfront.h"

#include <QFile>
#include <QHostAddress>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// A client that sends more than 64 KiB without a blank line is aborted.
constexpr qsizetype MaxHead = 64 * 1024;
const QByteArray ConnectPrefix = "CONNECT ";

// Deleting a socket drops what it has not sent yet: it goes once its close is done.
void closeWhenWritten(QAbstractSocket* socket)
{
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    // When the socket is already unconnected after disconnectFromHost, its deletion is scheduled
    // here as well.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}
} // namespace

// Accepted connections are TLS-capable sockets, so that a tunnel can start TLS on them.
class TlsFront::Server : public QTcpServer
{
public:
    explicit Server(TlsFront* front) : QTcpServer(front), m_front(front) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // Parented to the front, so the socket goes with it if still alive. A descriptor that
        // cannot be adopted is dropped.
        auto* socket = new QSslSocket(m_front);
        if (socket->setSocketDescriptor(descriptor))
            m_front->onIncoming(socket);
        else
            delete socket;
    }

private:
    TlsFront* m_front;
};

struct TlsFront::Link
{
    QSslSocket* client = nullptr;
    QTcpSocket* backend = nullptr;
    // The state goes Head, then Opening, then Open. Opening is also used after a 407 so that no
    // further head is parsed.
    enum class State { Head, Opening, Open } state = State::Head;
    bool tunnel = false;
    // Client bytes not yet passed on: the head being read, or what came before the server did.
    QByteArray pending;
};

TlsFront::TlsFront(quint16 backendPort, const QSslConfiguration& server, QObject* parent)
    : QObject(parent), m_server(new Server(this)), m_backendPort(backendPort), m_configuration(server)
{
}

TlsFront::~TlsFront()
{
    // The signals are detached before each Link is freed, so no lambda holding the pointer runs
    // later. The sockets are children of this object.
    for (Link* link : std::as_const(m_links)) {
        link->client->disconnect(this);
        if (link->backend)
            link->backend->disconnect(this);
        delete link;
    }
}

QSslConfiguration TlsFront::serverConfiguration(const QString& certificateFile, const QString& keyFile)
{
    QFile key(keyFile);
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificateFile);
    // Returns a null configuration when the file yields no certificate or the key file cannot be
    // opened.
    if (chain.isEmpty() || !key.open(QIODevice::ReadOnly))
        return QSslConfiguration();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(QSslKey(&key, QSsl::Ec));
    // No certificate is asked of the client.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

bool TlsFront::listen(quint16 port)
{
    // Listens only on loopback. Port 0 picks a free port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 TlsFront::port() const
{
    return m_server->serverPort();
}

void TlsFront::onIncoming(QSslSocket* client)
{
    auto* link = new Link;
    link->client = client;
    m_links.append(link);
    connect(client, &QSslSocket::readyRead, this, [this, link] { onClientBytes(link); });
    connect(client, &QSslSocket::disconnected, this, [this, link] { close(link); });
}

void TlsFront::onClientBytes(Link* link)
{
    link->pending += link->client->readAll();
    if (link->state == Link::State::Open) {
        // In a tunnel, readAll on the client returns the decrypted bytes, so the backend receives
        // the plain text sent inside TLS.
        link->backend->write(link->pending);
        link->pending.clear();
        return;
    }
    // While the backend is opening, bytes stay in pending, and the connected handler flushes them.
    if (link->state != Link::State::Head)
        return;
    const bool connectMethod = link->pending.startsWith(ConnectPrefix);
    if (link->pending.size() < ConnectPrefix.size() && ConnectPrefix.startsWith(link->pending))
        return;
    // The head ends at the first blank line, and end + 4 includes that blank line.
    const qsizetype end = link->pending.indexOf("\r\n\r\n");
    if (end < 0) {
        if (link->pending.size() > MaxHead)
            link->client->abort();
        return;
    }
    const QByteArray head = link->pending.left(end + 4);
    if (!m_authorization.isEmpty()) {
        bool authorized = false;
        // The header name is matched in any case, and when the header appears more than once the
        // last one decides. Its 20 characters are skipped, so "Proxy-Authorization:  Basic abc"
        // compares "Basic abc".
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("proxy-authorization:"))
                authorized = trimmed.mid(20).trimmed() == m_authorization;
        }
        if (!authorized) {
            link->client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                                "Proxy-Authenticate: Basic realm=\"Tavlin\"\r\n"
                                "Content-Length: 0\r\nConnection: close\r\n\r\n");
            link->client->disconnectFromHost();
            link->state = Link::State::Opening; // nothing more is read
            return;
        }
    }
    link->tunnel = connectMethod;
    if (connectMethod) {
        // A CONNECT head is recorded and then removed. A plain request keeps its head in pending,
        // so the backend receives the whole request.
        m_connects.append(head);
        link->pending.remove(0, head.size());
    }
    link->state = Link::State::Opening;
    openBackend(link);
}

void TlsFront::openBackend(Link* link)
{
    link->backend = new QTcpSocket(this);
    connect(link->backend, &QTcpSocket::connected, this, [this, link] {
        link->state = Link::State::Open;
        if (link->tunnel) {
            // The 200 is written in clear before encryption starts, and the server configuration
            // is applied per connection.
            link->client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            link->client->setSslConfiguration(m_configuration);
            link->client->startServerEncryption();
        }
        if (!link->pending.isEmpty()) {
            link->backend->write(link->pending);
            link->pending.clear();
        }
    });
    connect(link->backend, &QTcpSocket::readyRead, this,
            [link] { link->client->write(link->backend->readAll()); });
    connect(link->backend, &QTcpSocket::disconnected, this, [this, link] {
        // What the backend sent last is passed on before the link closes.
        link->client->write(link->backend->readAll());
        close(link);
    });
    connect(link->backend, &QTcpSocket::errorOccurred, this,
            [this, link](QAbstractSocket::SocketError error) {
                if (error == QAbstractSocket::RemoteHostClosedError)
                    return; // disconnected() follows
                // Only a tunnel still waiting for its 200 gets a 502. A plain request's client is
                // simply closed.
                if (link->state == Link::State::Opening && link->tunnel)
                    link->client->write(
                        "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                close(link);
            });
    link->backend->connectToHost(QHostAddress::LocalHost, m_backendPort);
}

// Either side gone: the other is closed once what it was given has gone out.
void TlsFront::close(Link* link)
{
    // Both sides can report an end. removeOne fails the second time, so the link is freed only
    // once.
    if (!m_links.removeOne(link))
        return;
    link->client->disconnect(this);
    if (link->backend) {
        link->backend->disconnect(this);
        closeWhenWritten(link->backend);
    }
    closeWhenWritten(link->client);
    delete link;
}

#include "moc_tlsfront.cpp"
