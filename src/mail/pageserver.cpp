/*
 * Serves one HTML page over loopback HTTP to a single request. start() listens on a free port and
 * starts the lifetime timer. Each incoming connection is checked against the kernel's TCP tables
 * for its owning uid and then gets a Client, which holds a request parser and a byte count.
 * onReadyRead feeds the parser until a full request has arrived. answer() replies 200 with the
 * page only to the first GET of the random path, and 404 to anything else. After the page is sent,
 * the socket's disconnect makes drop() call stop(), which closes everything and emits finished
 * once; the timer also leads to stop().
 */
#include "mail/pageserver.h"

#include "net/httpparser.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <unistd.h>

namespace {
// A browser's GET is far smaller; anything bigger is not one.
const qsizetype MaxRequestSize = 16 * 1024;

// Four 32-bit words from the system generator give 16 bytes, which become 32 hex digits after the
// slash.
QByteArray randomPath()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return '/' + QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

// Connection: close and an exact Content-Length tell the browser that the body is complete when
// the connection ends.
QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}
} // namespace

// received counts every byte read, so a request that never completes is cut off at MaxRequestSize.
struct PageServer::Client
{
    HttpParser parser{HttpParser::Kind::Request};
    qsizetype received = 0;
};

PageServer::PageServer(const QByteArray& page, int lifetimeMs, QObject* parent)
    : QObject(parent), m_page(page), m_path(randomPath()), m_server(new QTcpServer(this))
{
    m_lifetime.setSingleShot(true);
    m_lifetime.setInterval(lifetimeMs);
    connect(&m_lifetime, &QTimer::timeout, this, &PageServer::stop);
    connect(m_server, &QTcpServer::newConnection, this, &PageServer::onNewConnection);
}

// Only the Client records are freed here. The sockets go with m_server, their Qt parent, and are
// disconnected first so that none of their signals reaches this object's handlers during that.
PageServer::~PageServer()
{
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it) {
        it.key()->disconnect(this);
        delete it.value();
    }
}

bool PageServer::start()
{
    // Port 0 lets the system pick a free port; url() reads it back.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_lifetime.start();
    return true;
}

QUrl PageServer::url() const
{
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(QString::fromLatin1(m_path)));
}

bool PageServer::isListening() const
{
    return m_server->isListening();
}

void PageServer::stop()
{
    // m_finished makes stop() run once, whether the timer, drop() or the owner calls it, so
    // finished() is emitted once.
    if (m_finished)
        return;
    m_finished = true;
    m_lifetime.stop();
    m_server->close();
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it) {
        // Disconnected before abort(), so the disconnected signal that abort() may emit cannot
        // call drop() on the map while it is being iterated.
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
        delete it.value();
    }
    m_clients.clear();
    emit finished(m_served);
}

// Data lines start with a slot number and a colon, and ports are hexadecimal: an address ending
// ":C350" is port 50000. The line whose local port is peerPort and whose remote port is serverPort
// is the client's end of the connection, and field 7 of it holds the uid.
qint64 PageServer::connectionOwner(const QByteArray& table, quint16 peerPort, quint16 serverPort)
{
    // "sl local_address rem_address st tx:rx tr:when retrnsmt uid ...", addresses as HEX:PORT.
    const auto portOf = [](const QByteArray& endpoint) {
        bool ok = false;
        const uint port = endpoint.mid(endpoint.lastIndexOf(':') + 1).toUInt(&ok, 16);
        // A port that does not parse gives 0, which matches no connected peer.
        return ok ? port : 0u;
    };
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Skips the header line and blank lines.
        if (fields.size() < 8 || !fields[0].endsWith(':'))
            continue;
        if (portOf(fields[1]) == peerPort && portOf(fields[2]) == serverPort) {
            bool ok = false;
            const qint64 uid = fields[7].toLongLong(&ok);
            return ok ? uid : -1;
        }
    }
    return -1;
}

bool PageServer::fromOwnUser(const QTcpSocket* socket) const
{
    QByteArray table;
    // Both tables are joined, and a file that cannot be opened adds nothing. A connection found in
    // neither gives -1, which no uid equals, so that connection is refused.
    for (const char* name : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(name));
        if (file.open(QIODevice::ReadOnly))
            table += file.readAll();
    }
    return connectionOwner(table, socket->peerPort(), m_server->serverPort()) == qint64(::getuid());
}

void PageServer::onNewConnection()
{
    // Takes every pending connection in one call.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Another user's connection is refused without using up the one serve.
        if (!fromOwnUser(socket)) {
            qDebug("PageServer : connexion d'un autre utilisateur refusée.");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Once the page has gone out, any later connection is dropped at once.
        if (m_served) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_clients.insert(socket, new Client);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    }
}

void PageServer::onReadyRead(QTcpSocket* socket)
{
    Client* client = m_clients.value(socket);
    if (!client || socket->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray bytes = socket->readAll();
    client->received += bytes.size();
    client->parser.feed(bytes);
    // The byte limit covers whatever the parser buffers, so a request that never ends cannot grow
    // without bound. abort() leads to disconnected and so to drop().
    if (client->parser.hasError() || client->received > MaxRequestSize) {
        socket->abort();
        return;
    }
    if (client->parser.messageComplete())
        answer(socket, client->parser);
}

void PageServer::answer(QTcpSocket* socket, const HttpParser& request)
{
    // Only the first GET of the exact random path gets the page. Other paths, other methods, and
    // requests on connections accepted before the page was served all get 404.
    const bool mine = !m_served && request.method() == "GET" && request.url() == m_path;
    if (!mine) {
        socket->write(response("404 Not Found", "text/plain", "Not Found\n"));
        socket->disconnectFromHost();
        return;
    }
    m_served = true;
    // Closing the listener at once refuses any new connection.
    m_server->close();
    socket->write(response("200 OK", "text/html; charset=iso-8859-1", m_page));
    // The listener reports once the page is out: the socket closes when it is written.
    socket->disconnectFromHost();
}

// Runs on every disconnect. Before the page is served, it only frees that connection and the
// listener keeps waiting. After that, the first disconnect ends the whole server.
void PageServer::drop(QTcpSocket* socket)
{
    delete m_clients.take(socket);
    socket->deleteLater();
    if (m_served)
        stop();
}

#include "moc_pageserver.cpp"
