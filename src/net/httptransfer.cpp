/*
 * Runs a queue of HTTP/1.1 GET requests, with one socket at a time, optionally through a proxy
 * tunnel and TLS, and reports the end of the whole queue once through done(). setHost/setRoute and
 * get() each enqueue an Op, and schedule() starts runQueue() from the event loop. runQueue()
 * applies the route Ops and takes the next request. A request goes through openConnection (or a
 * kept-alive socket), onConnected, readTunnelAnswer for the CONNECT answer, startTls and
 * sendRequest. onReadyRead then feeds an HttpParser, and deliverBody writes the body to the target
 * device. requestFinished moves on to the next Op, while fail() and finishQueue() stop the timers
 * and drop the socket. abort() raises m_generation, which turns any callback still scheduled from
 * earlier work into a no-op.
 */
#include "net/httptransfer.h"

#include "base/settings.h"
#include "net/httpparser.h"

#include <QFile>
#include <QIODevice>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The system's authorities, and those of the hidden extra file when one is set (read again
// only when the setting names another file).
QSslConfiguration tlsConfiguration()
{
    // Peer verification is always requested; with no extra file named, the default configuration
    // is returned otherwise unchanged.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString file = Settings::string(Settings::Key::ExtraCaFile);
    if (file.isEmpty())
        return configuration;
    // These statics are kept across calls, so a file named again is not parsed again. A changed
    // setting rereads the file, and if nothing is read from it, only the system authorities
    // remain.
    static QString loadedFile;
    static QList<QSslCertificate> extra;
    if (file != loadedFile) {
        loadedFile = file;
        // FixedString makes a path containing "*" or "?" count as a literal name rather than a
        // wildcard pattern.
        extra = QSslCertificate::fromPath(file, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        if (extra.isEmpty())
            qWarning("No certificate authority read from the extra CA file");
    }
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    return configuration;
}

// The toolkit's own texts are English; the user reads these.
QString socketReason(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return text("connexion refusée");
    case QAbstractSocket::RemoteHostClosedError:
        return text("connexion fermée par le serveur");
    case QAbstractSocket::HostNotFoundError:
        return text("nom d'hôte inconnu");
    case QAbstractSocket::SocketAccessError:
        return text("accès au réseau refusé");
    case QAbstractSocket::SocketResourceError:
        return text("ressources réseau épuisées");
    case QAbstractSocket::SocketTimeoutError:
        return text("délai dépassé");
    case QAbstractSocket::NetworkError:
        return text("réseau injoignable");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return text("type d'adresse non pris en charge");
    case QAbstractSocket::SslHandshakeFailedError:
        return text("échec de la négociation sécurisée");
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return text("erreur interne de la bibliothèque de chiffrement");
    case QAbstractSocket::TemporaryError:
        return text("erreur passagère");
    default:
        // Any code not listed is shown by its enum number.
        return text("erreur réseau (code %1)").arg(int(error));
    }
}

QString certificateReason(const QSslError& error)
{
    // Several chain errors share one text, and only the first error of a handshake reaches this
    // function (see onSslErrors).
    switch (error.error()) {
    case QSslError::HostNameMismatch:
        return text("il ne porte pas le nom du serveur");
    case QSslError::CertificateExpired:
        return text("il a expiré");
    case QSslError::CertificateNotYetValid:
        return text("il n'est pas encore valable");
    case QSslError::SelfSignedCertificate:
        return text("il est auto-signé");
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return text("autorité de certification inconnue");
    case QSslError::CertificateRevoked:
        return text("il a été révoqué");
    case QSslError::NoPeerCertificate:
        return text("le serveur n'en a présenté aucun");
    default:
        return text("il n'est pas valable");
    }
}

} // namespace

HttpTransfer::HttpTransfer(QObject* parent)
    : QObject(parent), m_stallTimer(new QTimer(this)), m_deadlineTimer(new QTimer(this)),
      m_headerTimer(new QTimer(this))
{
    m_stallTimer->setSingleShot(true);
    // Each timer fails the whole queue. The stall timer restarts whenever bytes arrive. The
    // deadline runs per request from runQueue. The header timer runs until a final, non-1xx status
    // has been parsed.
    connect(m_stallTimer, &QTimer::timeout, this, [this] { fail(text("Le serveur ne répond plus")); });
    m_deadlineTimer->setSingleShot(true);
    connect(m_deadlineTimer, &QTimer::timeout, this,
            [this] { fail(text("Le serveur met trop de temps à répondre")); });
    m_headerTimer->setSingleShot(true);
    connect(m_headerTimer, &QTimer::timeout, this, &HttpTransfer::onHeaderDeadline);
}

HttpTransfer::~HttpTransfer()
{
    // The socket is our child: it must not call back into a half-destroyed object.
    dropSocket();
}

void HttpTransfer::setHost(const QString& host, quint16 port)
{
    Route route;
    route.host = host;
    route.port = port;
    setRoute(route);
}

void HttpTransfer::setRoute(const Route& route)
{
    Op op;
    op.isHost = true;
    op.route = route;
    m_queue.enqueue(op);
    schedule();
}

void HttpTransfer::get(const QString& target, const QList<Header>& headers, QIODevice* to)
{
    Op op;
    // The target is sent as Latin-1 and the headers exactly as given; no Host header is added
    // here, so callers include it themselves.
    op.request = "GET " + target.toLatin1() + " HTTP/1.1\r\n";
    for (const Header& header : headers)
        op.request += header.first + ": " + header.second + "\r\n";
    op.request += "\r\n";
    // The device is not opened here: runQueue opens it when the request starts, if it is not
    // already open.
    op.to = to;
    m_queue.enqueue(op);
    schedule();
}

QList<HttpTransfer::QueuedRequest> HttpTransfer::queuedRequests() const
{
    QList<QueuedRequest> requests;
    // Route Ops are replayed in order, so each listed request carries the route it will be sent
    // on. For example, setHost(A), get(x), setHost(B), get(y) lists x on A and y on B.
    Route route = m_route;
    for (const Op& op : m_queue) {
        if (op.isHost)
            route = op.route;
        else
            requests.append({route.host, route.port, op.request, route});
    }
    return requests;
}

void HttpTransfer::abort()
{
    // Raising the generation first turns any scheduled runQueue or done() from earlier into a
    // no-op, so an aborted run emits nothing.
    ++m_generation;
    m_queue.clear();
    releaseTarget();
    m_stallTimer->stop();
    m_deadlineTimer->stop();
    m_headerTimer->stop();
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

void HttpTransfer::setHeaderDeadline(int ms)
{
    m_headerDeadlineMs = ms;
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
    // m_busy stays set until finishQueue or abort, so a get() made during a run only joins the
    // queue, and requestFinished picks it up.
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
    // Several route changes in a row collapse into the last one. If only route Ops remain, the run
    // ends successfully.
    while (!m_queue.isEmpty() && m_queue.head().isHost) {
        m_route = m_queue.dequeue().route;
    }
    if (m_queue.isEmpty()) {
        finishQueue(false);
        return;
    }
    // The failure and last-response fields are reset for each request, so after done() they
    // describe the last request that started.
    m_current = m_queue.dequeue();
    m_retried = false;
    m_failure = Failure::None;
    m_lastStatus = 0;
    m_lastLocation.clear();
    m_lastContentLength = -1;
    m_lastBodySize = 0;
    // A device the caller had already opened is left open; releaseTarget closes only a device
    // opened here.
    if (m_current.to && !m_current.to->isOpen()) {
        // Appending, so that requests queued into one buffer follow each other as before.
        if (!m_current.to->open(QIODevice::WriteOnly | QIODevice::Append)) {
            fail(text("Impossible d'enregistrer la réponse du serveur"));
            return;
        }
        m_current.openedHere = true;
    }
    // The deadline covers the whole request, including a retry, because startRequest does not
    // restart it.
    m_deadlineTimer->start(m_deadlineMs);
    startRequest();
}

void HttpTransfer::startRequest()
{
    // Each attempt gets a fresh parser, so a retry carries nothing over from the dropped
    // connection.
    m_parser = std::make_unique<HttpParser>(HttpParser::Kind::Response);
    m_inFlight = true;
    m_gotBytes = false;
    m_bodyDone = 0;
    m_stallTimer->start(m_stallMs);
    m_headerTimer->start(m_headerDeadlineMs);
    if (connectionUsable())
        sendRequest();
    else
        openConnection();
}

bool HttpTransfer::connectionUsable() const
{
    // A route change forces a new connection even when a socket is still open.
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_phase == Phase::Ready &&
           m_socketRoute == m_route;
}

void HttpTransfer::openConnection()
{
    // Any old socket is torn down first and its signals are cut, so it cannot call back.
    dropSocket();
    m_socket = new QSslSocket(this);
    m_socketRoute = m_route;
    m_socketReused = false;
    m_phase = Phase::Plain;
    m_certificateError.clear();
    connect(m_socket, &QSslSocket::connected, this, &HttpTransfer::onConnected);
    connect(m_socket, &QSslSocket::encrypted, this, &HttpTransfer::sendRequest);
    connect(m_socket, &QSslSocket::sslErrors, this, &HttpTransfer::onSslErrors);
    connect(m_socket, &QSslSocket::readyRead, this, &HttpTransfer::onReadyRead);
    connect(m_socket, &QSslSocket::disconnected, this, &HttpTransfer::onConnectionLost);
    connect(m_socket, &QSslSocket::errorOccurred, this, &HttpTransfer::onSocketError);
    m_socket->connectToHost(m_route.host, m_route.port);
}

void HttpTransfer::onConnected()
{
    // Without a tunnel, the socket talks to the host directly; with one, the proxy is first asked
    // to open it.
    if (m_route.tunnel.isEmpty()) {
        startTls();
        return;
    }
    m_phase = Phase::Tunnel;
    m_tunnelParser = std::make_unique<HttpParser>(HttpParser::Kind::Response);
    // The proxy's answer ends at its headers, and what follows belongs to the tunnel.
    m_tunnelParser->setNoBody(true);
    QByteArray connectRequest = "CONNECT " + m_route.tunnel + " HTTP/1.1\r\nHost: " + m_route.tunnel + "\r\n";
    if (!m_route.proxyAuthorization.isEmpty())
        connectRequest += "Proxy-Authorization: " + m_route.proxyAuthorization + "\r\n";
    m_socket->write(connectRequest + "\r\n");
}

void HttpTransfer::startTls()
{
    // An empty TLS name means plain HTTP, and the request goes out at once. Otherwise the
    // encrypted signal sends it once the handshake succeeds.
    if (m_route.tlsName.isEmpty()) {
        sendRequest();
        return;
    }
    m_phase = Phase::Handshake;
    m_socket->setSslConfiguration(tlsConfiguration());
    m_socket->setPeerVerifyName(m_route.tlsName);
    // The certificate is checked against tlsName rather than the connected host, which through a
    // tunnel is the proxy.
    m_socket->startClientEncryption();
}

void HttpTransfer::readTunnelAnswer(const QByteArray& bytes)
{
    // An answer split across several reads builds up in the tunnel parser until it completes.
    m_tunnelParser->feed(bytes);
    if (m_tunnelParser->hasError()) {
        fail(text("Réponse du proxy illisible"));
        return;
    }
    if (!m_tunnelParser->messageComplete())
        return;
    const int status = m_tunnelParser->statusCode();
    m_tunnelParser.reset();
    // Only the proxy answers a CONNECT: a 401 there is its refusal too (tinyproxy's, for a
    // wrong password).
    if (refusedByProxy(status) || status == 401) {
        fail(proxyRefusal(), Failure::ProxyAuthentication);
        return;
    }
    // Any 2xx status opens the tunnel; a 502, for example, fails with "(502)" at the end of the
    // message.
    if (status / 100 != 2) {
        fail(text("Le proxy n'a pas ouvert la connexion vers ") + QString::fromLatin1(m_route.tunnel) +
             QStringLiteral(" (%1)").arg(status));
        return;
    }
    startTls();
}

void HttpTransfer::onSslErrors(const QList<QSslError>& errors)
{
    // Never ignored: the handshake stops and onSocketError reports it.
    if (!errors.isEmpty())
        m_certificateError = certificateReason(errors.constFirst());
}

// Only a 407 is the proxy's: a 401 to a request through the proxy may be the site's own.
bool HttpTransfer::refusedByProxy(int status) const
{
    return status == 407;
}

QString HttpTransfer::proxyRefusal() const
{
    return text("Le proxy ") + m_route.host + QLatin1Char(':') + QString::number(m_route.port) +
           text(" demande une authentification : vérifiez l'identifiant et le mot de passe du proxy "
                "dans la configuration.");
}

void HttpTransfer::sendRequest()
{
    // Setting Ready here also covers the kept-alive path, where startRequest calls this directly.
    m_phase = Phase::Ready;
    m_stallTimer->start(m_stallMs);
    m_socket->write(m_current.request);
}

void HttpTransfer::dropSocket()
{
    if (!m_socket)
        return;
    // Signals are cut before abort, so the abort's own disconnected and error signals never reach
    // this object. deleteLater is used because this may run inside one of the socket's own
    // signals.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    m_tunnelParser.reset();
    m_phase = Phase::Ready;
}

void HttpTransfer::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    // During the tunnel phase, bytes go to the CONNECT parser rather than to the response parser.
    if (m_inFlight && m_phase == Phase::Tunnel) {
        m_stallTimer->start(m_stallMs);
        readTunnelAnswer(bytes);
        return;
    }
    if (!m_inFlight || m_phase != Phase::Ready) {
        // Nothing was asked on this connection: whatever the server says cannot be trusted.
        dropSocket();
        return;
    }
    m_stallTimer->start(m_stallMs);
    consume(bytes);
}

void HttpTransfer::consume(const QByteArray& bytes)
{
    // onConnectionLost uses this flag to decide whether a close with no answer may be retried.
    m_gotBytes = m_gotBytes || !bytes.isEmpty();
    qsizetype pos = 0;
    for (;;) {
        // feed stops after each message. The loop then either skips an interim answer and feeds
        // the rest, or finishes, with pos showing whether bytes were left over.
        pos += m_parser->feed(bytes.constData() + pos, bytes.size() - pos);
        if (!deliverBody())
            return;
        if (m_parser->hasError()) {
            fail(text("Réponse du serveur illisible"));
            return;
        }
        const int status = m_parser->statusCode();
        const bool interim = status >= 100 && status < 200;
        // The headers of a 1xx answer leave the header deadline running, because the final status
        // is still awaited.
        if (m_parser->headersComplete() && !interim)
            m_headerTimer->stop();
        if (!m_parser->messageComplete())
            return;
        // Through a proxy, a 407 is the proxy's refusal even on a plain request.
        if (m_route.viaProxy && refusedByProxy(status)) {
            fail(proxyRefusal(), Failure::ProxyAuthentication);
            return;
        }
        if (!interim) {
            keepResponse();
            // Bytes left after the message mean the connection is out of step, so it is not
            // reused.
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
    // An announced length above the limit fails before any body byte is written. An unknown length
    // (-1) counts as 0 here, and only the running total is checked.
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
    // A slot may call abort() and reset the parser, and the changed generation then tells consume
    // and onConnectionLost to stop at once.
    emit dataReadProgress(static_cast<int>(m_bodyDone), static_cast<int>(total));
    return generation == m_generation;
}

void HttpTransfer::keepResponse()
{
    m_lastStatus = m_parser->statusCode();
    // These are copied before the parser is reset, so callers can still read the status, Location
    // and sizes after done().
    m_lastLocation = m_parser->header("Location");
    m_lastContentLength = m_parser->contentLength();
    m_lastBodySize = m_bodyDone;
}

void HttpTransfer::onHeaderDeadline()
{
    // In the tunnel phase, this deadline is measuring the proxy's CONNECT answer.
    if (m_phase == Phase::Tunnel)
        fail(text("Le proxy met trop de temps à ouvrir la connexion"));
    else
        fail(text("Le serveur met trop de temps à répondre"));
}

void HttpTransfer::requestFinished(bool trailingBytes)
{
    m_stallTimer->stop();
    m_deadlineTimer->stop();
    m_headerTimer->stop();
    m_inFlight = false;
    releaseTarget();
    // keepAlive is read before the parser is reset. runQueue is called directly, so the next
    // request starts within this call.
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
    // A close by the server is handled like disconnected, which can complete a body that runs
    // until the close.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onConnectionLost();
        return;
    }
    // An error on an idle kept-alive socket only drops that socket; no request fails.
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
    case QAbstractSocket::SslHandshakeFailedError:
        // A refused certificate is reported with its reason as Failure::Certificate, and any other
        // handshake failure as Failure::Other.
        fail(text("Connexion sécurisée à ") + m_route.tlsName + text(" impossible : ") +
                 (m_certificateError.isEmpty() ? socketReason(error)
                                               : text("certificat refusé : ") + m_certificateError),
             m_certificateError.isEmpty() ? Failure::Other : Failure::Certificate);
        break;
    default:
        fail(text("Erreur de connexion au serveur : ") + socketReason(error));
        break;
    }
}

void HttpTransfer::onConnectionLost()
{
    QSslSocket* const lost = m_socket;
    // Bytes still buffered when the close arrives are parsed first. That may finish the request
    // and start the next one on a new socket.
    if (m_inFlight && m_phase == Phase::Ready && lost->bytesAvailable() > 0)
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
    // On a fresh connection, or after a retry, a close with no byte at all is a failure.
    if (!m_gotBytes) {
        fail(text("Le serveur a fermé la connexion sans répondre"));
        return;
    }
    // This completes a response whose body runs until the close; a body cut short leaves
    // messageComplete false.
    m_parser->finish();
    if (!deliverBody())
        return;
    if (m_parser->messageComplete() && m_route.viaProxy && refusedByProxy(m_parser->statusCode())) {
        fail(proxyRefusal(), Failure::ProxyAuthentication);
        return;
    }
    if (m_parser->messageComplete()) {
        keepResponse();
        requestFinished(false);
    } else
        fail(text("Connexion interrompue avant la fin de la réponse"));
}

void HttpTransfer::fail(const QString& message, Failure failure)
{
    // The message and the failure kind stay readable after done(true).
    m_errorString = message;
    m_failure = failure;
    finishQueue(true);
}

void HttpTransfer::finishQueue(bool error)
{
    m_stallTimer->stop();
    m_deadlineTimer->stop();
    m_headerTimer->stop();
    releaseTarget();
    m_inFlight = false;
    m_busy = false;
    m_parser.reset();
    // On error, the rest of the queue is dropped. On success, a kept-alive socket stays for a
    // later get().
    if (error) {
        m_queue.clear();
        dropSocket();
    }
    // done() is deferred to the event loop, and it is skipped if abort() ran in between.
    QTimer::singleShot(0, this, [this, error, generation = m_generation] {
        if (generation == m_generation)
            emit done(error);
    });
}

#include "moc_httptransfer.cpp"
