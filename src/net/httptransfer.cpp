#include "net/httptransfer.h"

#include "net/httpparser.h"

#include <QIODevice>
#include <QTcpSocket>
#include <QTimer>

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

HttpTransfer::HttpTransfer(QObject* parent)
    : QObject(parent), m_stallTimer(new QTimer(this)), m_deadlineTimer(new QTimer(this))
{
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, [this] { fail(text("Le serveur ne répond plus")); });
    m_deadlineTimer->setSingleShot(true);
    connect(m_deadlineTimer, &QTimer::timeout, this,
            [this] { fail(text("Le serveur met trop de temps à répondre")); });
}

HttpTransfer::~HttpTransfer()
{
    // The socket is our child: it must not call back into a half-destroyed object.
    dropSocket();
}

void HttpTransfer::setHost(const QString& host, quint16 port)
{
    Op op;
    op.isHost = true;
    op.host = host;
    op.port = port;
    m_queue.enqueue(op);
    schedule();
}

void HttpTransfer::get(const QString& target, const QList<Header>& headers, QIODevice* to)
{
    Op op;
    op.request = "GET " + target.toLatin1() + " HTTP/1.1\r\n";
    for (const Header& header : headers)
        op.request += header.first + ": " + header.second + "\r\n";
    op.request += "\r\n";
    op.to = to;
    m_queue.enqueue(op);
    schedule();
}

QList<HttpTransfer::QueuedRequest> HttpTransfer::queuedRequests() const
{
    QList<QueuedRequest> requests;
    QString host = m_host;
    quint16 port = m_port;
    for (const Op& op : m_queue) {
        if (op.isHost) {
            host = op.host;
            port = op.port;
        } else {
            requests.append({host, port, op.request});
        }
    }
    return requests;
}

void HttpTransfer::abort()
{
    ++m_generation;
    m_queue.clear();
    releaseTarget();
    m_stallTimer->stop();
    m_deadlineTimer->stop();
    m_inFlight = false;
    m_busy = false;
    m_parser.reset();
    dropSocket();
}

void HttpTransfer::setStallTimeout(int ms)
{
    m_stallMs = ms;
}

void HttpTransfer::setDeadline(int ms)
{
    m_deadlineMs = ms;
}

void HttpTransfer::setMaxBodySize(qint64 bytes)
{
    m_maxBody = bytes;
}

void HttpTransfer::releaseTarget()
{
    if (m_current.openedHere && m_current.to)
        m_current.to->close();
    m_current.openedHere = false;
}

// Like the toolkit's old HTTP object, work starts once the caller is back in the event loop,
// so it can connect done() after queueing.
void HttpTransfer::schedule()
{
    if (m_busy)
        return;
    m_busy = true;
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation == m_generation)
            runQueue();
    });
}

void HttpTransfer::runQueue()
{
    while (!m_queue.isEmpty() && m_queue.head().isHost) {
        const Op op = m_queue.dequeue();
        m_host = op.host;
        m_port = op.port;
    }
    if (m_queue.isEmpty()) {
        finishQueue(false);
        return;
    }
    m_current = m_queue.dequeue();
    m_retried = false;
    if (m_current.to && !m_current.to->isOpen()) {
        // Appending, so that requests queued into one buffer follow each other as before.
        if (!m_current.to->open(QIODevice::WriteOnly | QIODevice::Append)) {
            fail(text("Impossible d'enregistrer la réponse du serveur"));
            return;
        }
        m_current.openedHere = true;
    }
    m_deadlineTimer->start(m_deadlineMs);
    startRequest();
}

void HttpTransfer::startRequest()
{
    m_parser = std::make_unique<HttpParser>(HttpParser::Kind::Response);
    m_inFlight = true;
    m_gotBytes = false;
    m_bodyDone = 0;
    m_stallTimer->start(m_stallMs);
    if (connectionUsable())
        sendRequest();
    else
        openConnection();
}

bool HttpTransfer::connectionUsable() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_socketHost == m_host &&
           m_socketPort == m_port;
}

void HttpTransfer::openConnection()
{
    dropSocket();
    m_socket = new QTcpSocket(this);
    m_socketHost = m_host;
    m_socketPort = m_port;
    m_socketReused = false;
    connect(m_socket, &QTcpSocket::connected, this, &HttpTransfer::sendRequest);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpTransfer::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpTransfer::onConnectionLost);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpTransfer::onSocketError);
    m_socket->connectToHost(m_host, m_port);
}

void HttpTransfer::sendRequest()
{
    m_stallTimer->start(m_stallMs);
    m_socket->write(m_current.request);
}

void HttpTransfer::dropSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void HttpTransfer::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    if (!m_inFlight) {
        // Nothing was asked on this connection: whatever the server says cannot be trusted.
        dropSocket();
        return;
    }
    m_stallTimer->start(m_stallMs);
    consume(bytes);
}

void HttpTransfer::consume(const QByteArray& bytes)
{
    m_gotBytes = m_gotBytes || !bytes.isEmpty();
    qsizetype pos = 0;
    for (;;) {
        pos += m_parser->feed(bytes.constData() + pos, bytes.size() - pos);
        if (!deliverBody())
            return;
        if (m_parser->hasError()) {
            fail(text("Réponse du serveur illisible"));
            return;
        }
        if (!m_parser->messageComplete())
            return;
        const int status = m_parser->statusCode();
        if (status < 100 || status >= 200) {
            requestFinished(pos < bytes.size());
            return;
        }
        // An interim "100 Continue" and the like: the real answer follows.
        m_parser->nextMessage();
    }
}

// False when a progress handler aborted us.
bool HttpTransfer::deliverBody()
{
    const qint64 total = qMax<qint64>(0, m_parser->contentLength());
    if (total > m_maxBody) {
        fail(text("Réponse du serveur trop volumineuse"));
        return false;
    }
    const QByteArray body = m_parser->takeBody();
    if (body.isEmpty())
        return true;
    if (m_bodyDone + body.size() > m_maxBody) {
        fail(text("Réponse du serveur trop volumineuse"));
        return false;
    }
    if (m_current.to && m_current.to->write(body) != body.size()) {
        fail(text("Impossible d'enregistrer la réponse du serveur"));
        return false;
    }
    m_bodyDone += body.size();
    const quint64 generation = m_generation;
    emit dataReadProgress(static_cast<int>(m_bodyDone), static_cast<int>(total));
    return generation == m_generation;
}

void HttpTransfer::requestFinished(bool trailingBytes)
{
    m_stallTimer->stop();
    m_deadlineTimer->stop();
    m_inFlight = false;
    releaseTarget();
    const bool reusable = m_parser->keepAlive() && !trailingBytes;
    m_parser.reset();
    if (reusable && m_socket)
        m_socketReused = true;
    else
        dropSocket();
    runQueue();
}

void HttpTransfer::onSocketError()
{
    const QAbstractSocket::SocketError error = m_socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onConnectionLost();
        return;
    }
    if (!m_inFlight) {
        dropSocket();
        return;
    }
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        fail(text("Connexion refusée par le serveur"));
        break;
    case QAbstractSocket::HostNotFoundError:
        fail(text("Hôte introuvable"));
        break;
    case QAbstractSocket::SocketTimeoutError:
        fail(text("Le serveur ne répond plus"));
        break;
    default:
        fail(text("Erreur de connexion au serveur : ") + m_socket->errorString());
        break;
    }
}

void HttpTransfer::onConnectionLost()
{
    QTcpSocket* const lost = m_socket;
    if (m_inFlight && lost->bytesAvailable() > 0)
        consume(lost->readAll());
    if (m_socket != lost)
        return; // that last read settled the request and the queue moved on
    if (!m_inFlight) {
        dropSocket();
        return;
    }
    if (!m_gotBytes && m_socketReused && !m_retried) {
        // The server closed the kept-alive connection as the request went out, so it never
        // read it: send it again on a fresh connection.
        m_retried = true;
        dropSocket();
        startRequest();
        return;
    }
    if (!m_gotBytes) {
        fail(text("Le serveur a fermé la connexion sans répondre"));
        return;
    }
    m_parser->finish();
    if (!deliverBody())
        return;
    if (m_parser->messageComplete())
        requestFinished(false);
    else
        fail(text("Connexion interrompue avant la fin de la réponse"));
}

void HttpTransfer::fail(const QString& message)
{
    m_errorString = message;
    finishQueue(true);
}

void HttpTransfer::finishQueue(bool error)
{
    m_stallTimer->stop();
    m_deadlineTimer->stop();
    releaseTarget();
    m_inFlight = false;
    m_busy = false;
    m_parser.reset();
    if (error) {
        m_queue.clear();
        dropSocket();
    }
    QTimer::singleShot(0, this, [this, error, generation = m_generation] {
        if (generation == m_generation)
            emit done(error);
    });
}

#include "moc_httptransfer.cpp"
