/*
 * Serves HTTP over plain TCP on the loopback interface. Each accepted socket gets a Connection
 * record that holds an incremental request parser and the raw bytes read so far. Incoming bytes
 * feed the parser until a request is complete. handleRequest then logs it, resolves host and path,
 * asks answer for a response and sends it, directly or through a PacedWriter when a rate is set.
 * Parse errors and oversized requests get 400 or 413 followed by a close, and a disconnect deletes
 * the record and the socket.
 */
#include "providersim.h"

#include "net/httpparser.h"
#include "pacedwriter.h"
#include "siteroutes.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// The demo runs for hours: neither a request nor the log of them may grow without bound.
constexpr qsizetype MaxRequestBytes = 1024 * 1024;
// The oldest entries are dropped first, so requests() keeps the newest 1000.
constexpr qsizetype MaxLoggedRequests = 1000;
} // namespace

struct ProviderSim::Connection
{
    HttpParser parser{HttpParser::Kind::Request};
    // Bytes of the request being parsed, kept for requests().
    QByteArray raw;
};

// Resources of a static library are only linked in when something names them.
static void initResources()
{
    Q_INIT_RESOURCE(web);
    Q_INIT_RESOURCE(line);
    Q_INIT_RESOURCE(mail);
}

ProviderSim::ProviderSim(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    initResources();
    connect(m_server, &QTcpServer::newConnection, this, &ProviderSim::onNewConnection);
}

ProviderSim::~ProviderSim()
{
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        // Cutting the socket's signals to this object first keeps the disconnected lambda away
        // from m_connections while the records are deleted.
        it.key()->disconnect(this);
        delete it.value();
    }
}

bool ProviderSim::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 ProviderSim::port() const
{
    return m_server->serverPort();
}

void ProviderSim::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_connections.insert(socket, new Connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // take removes the record, so a later readyRead finds none and returns at its null
            // check.
            delete m_connections.take(socket);
            socket->deleteLater();
        });
    }
}

void ProviderSim::onReadyRead(QTcpSocket* socket)
{
    Connection* connection = m_connections.value(socket);
    if (!connection)
        return;
    const QByteArray bytes = socket->readAll();
    qsizetype pos = 0;
    // One read may hold several pipelined requests, so the loop handles each in turn. It stops
    // once the socket is no longer connected, as after a closing response.
    while (pos < bytes.size() && socket->state() == QAbstractSocket::ConnectedState) {
        // feed reports how many bytes it consumed. The same bytes are appended to raw, so the log
        // shows each request exactly as it arrived.
        const qsizetype used = connection->parser.feed(bytes.constData() + pos, bytes.size() - pos);
        connection->raw += bytes.mid(pos, used);
        pos += used;
        if (connection->parser.hasError()) {
            socket->write(
                serialize({400, "text/html; charset=iso-8859-1", "<html>Bad Request</html>\n"}, true));
            socket->disconnectFromHost();
            return;
        }
        // The limit counts one request's bytes as they arrive, so 1 MiB plus one byte already
        // fails.
        if (connection->raw.size() > MaxRequestBytes) {
            socket->write(
                serialize({413, "text/html; charset=iso-8859-1", "<html>Too Large</html>\n"}, true));
            socket->disconnectFromHost();
            return;
        }
        // Waits for more bytes on the next readyRead.
        if (!connection->parser.messageComplete())
            return;
        handleRequest(socket, *connection);
    }
}

void ProviderSim::handleRequest(QTcpSocket* socket, Connection& connection)
{
    HttpParser& parser = connection.parser;
    // Copied because raw is cleared before sending, and the signal still needs it.
    const QByteArray raw = connection.raw;
    m_requests.append(raw);
    if (m_requests.size() > MaxLoggedRequests)
        m_requests.removeFirst();
    SimTarget target = resolveTarget(parser.url(), parser.header("Host"));
    target.method = parser.method();
    target.body = parser.takeBody();
    const SimResponse response = answer(target, m_version);
    // Closes when told to close after every response, or when the request does not keep the
    // connection alive.
    const bool closing = m_closeAfterResponse || !parser.keepAlive();
    // Readies the parser for a pipelined request in the rest of the bytes.
    parser.nextMessage();
    connection.raw.clear();
    // Last: a close may drop the connection record.
    send(socket, serialize(response, closing), closing);
    // Emitted after the response has been queued.
    emit requestReceived(raw);
}

void ProviderSim::send(QTcpSocket* socket, const QByteArray& bytes, bool closing)
{
    if (m_rateLimit > 0) {
        // Each socket has at most one PacedWriter, found as its direct child. Responses on a
        // kept-alive connection therefore share one clock and go out in order.
        auto* pacer = socket->findChild<PacedWriter*>(QString(), Qt::FindDirectChildrenOnly);
        if (!pacer)
            pacer = new PacedWriter(socket, m_rateLimit);
        pacer->write(bytes, closing);
        return;
    }
    socket->write(bytes);
    if (closing)
        socket->disconnectFromHost();
}

#include "moc_providersim.cpp"
