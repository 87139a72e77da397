#include "providersim.h"

#include "net/httpparser.h"
#include "siteroutes.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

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
}

ProviderSim::ProviderSim(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    initResources();
    connect(m_server, &QTcpServer::newConnection, this, &ProviderSim::onNewConnection);
}

ProviderSim::~ProviderSim()
{
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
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
    while (pos < bytes.size() && socket->state() == QAbstractSocket::ConnectedState) {
        const qsizetype used = connection->parser.feed(bytes.constData() + pos, bytes.size() - pos);
        connection->raw += bytes.mid(pos, used);
        pos += used;
        if (connection->parser.hasError()) {
            socket->write(
                serialize({400, "text/html; charset=iso-8859-1", "<html>Bad Request</html>\n"}, true));
            socket->disconnectFromHost();
            return;
        }
        if (!connection->parser.messageComplete())
            return;
        handleRequest(socket, *connection);
    }
}

void ProviderSim::handleRequest(QTcpSocket* socket, Connection& connection)
{
    HttpParser& parser = connection.parser;
    const QByteArray raw = connection.raw;
    m_requests.append(raw);
    const SimTarget target = resolveTarget(parser.url(), parser.header("Host"));
    SimResponse response = answer(target, m_version);
    if (parser.method() != "GET")
        response = {400, "text/html; charset=iso-8859-1", "<html>Bad Request</html>\n"};
    const bool closing = m_closeAfterResponse || !parser.keepAlive();
    socket->write(serialize(response, closing));
    parser.nextMessage();
    connection.raw.clear();
    if (closing)
        socket->disconnectFromHost();
    emit requestReceived(raw);
}
