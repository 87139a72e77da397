#include "mail/imapsession.h"

#include "mail/keepalive.h"
#include "mail/mailheaders.h"

#include <QDeadlineTimer>
#include <QSslConfiguration>

namespace {

// How often a blocking wait looks at the stop request.
constexpr int SliceMs = 40;

using Outcome = ImapSession::Outcome;
using Result = ImapSession::Result;

Result done(Outcome outcome, const QString& detail = {})
{
    Result result;
    result.outcome = outcome;
    result.detail = detail;
    return result;
}

} // namespace

ImapSession::ImapSession(const Options& options) : m_options(options) {}

// The session's clock starts with the connection.

Result ImapSession::unreadCount(const QByteArray& login, const QByteArray& password)
{
    m_sessionDeadline.setRemainingTime(m_options.sessionLimitMs);
    QSet<QByteArray> capabilities;
    Result step = connectAndGreet(capabilities);
    m_offeredTls = capabilities.contains("STARTTLS");
    if (step.outcome == Outcome::Counted && m_offeredTls)
        step = secure();
    else if (step.outcome == Outcome::Counted && m_options.requireTls)
        // Someone between us and a server that offered it before took it out.
        step = done(Outcome::TlsMissing, QStringLiteral("STARTTLS absent"));
    else if (step.outcome == Outcome::Counted && capabilities.contains("LOGINDISABLED"))
        step = done(Outcome::LoginDisabled, QStringLiteral("LOGINDISABLED sans STARTTLS"));
    if (step.outcome == Outcome::Counted)
        step = this->login(login, password);
    if (step.outcome == Outcome::Counted)
        step = selectAndSearch();
    if (step.outcome == Outcome::Counted) {
        // The reply is not needed: the count is known.
        write(Imap::command(nextTag(), "LOGOUT").constFirst());
    }
    m_socket.abort();
    return step;
}

Result ImapSession::connectAndGreet(QSet<QByteArray>& capabilities)
{
    if (m_options.address.isEmpty())
        return done(Outcome::ConnectFailed, QStringLiteral("aucun serveur"));
    // The certificate is checked against the name we were given, an address against its
    // address entries.
    m_socket.setPeerVerifyName(m_options.address);
    m_socket.connectToHost(m_options.address, m_options.port);
    if (!waitFor([this](int ms) { return m_socket.waitForConnected(ms); })) {
        if (m_failure == Outcome::ProtocolError)
            m_failure = Outcome::ConnectFailed;
        return failure();
    }
    KeepAlive::enable(m_socket);
    Imap::Response greeting;
    if (!readResponse(greeting))
        return failure();
    if (greeting.tag != "*" ||
        (greeting.status != Imap::Status::Ok && greeting.status != Imap::Status::PreAuth))
        return done(Outcome::ProtocolError, QString::fromLatin1(greeting.text));
    capabilities = Imap::capabilities(greeting);
    if (capabilities.isEmpty()) {
        Imap::Status status;
        Responses untagged;
        if (!run("CAPABILITY", {}, status, &untagged))
            return failure();
        for (const Imap::Response& response : std::as_const(untagged))
            capabilities.unite(Imap::capabilities(response));
    }
    return done(Outcome::Counted);
}

Result ImapSession::secure()
{
    Imap::Status status;
    if (!run("STARTTLS", {}, status))
        return failure();
    if (status != Imap::Status::Ok)
        return done(Outcome::TlsFailed, QStringLiteral("STARTTLS refusé"));
    // Nothing sent in clear after the server's OK may be taken as part of the secure dialogue.
    m_reader = Imap::ResponseReader();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!m_options.caCertificates.isEmpty())
        configuration.setCaCertificates(m_options.caCertificates);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket.setSslConfiguration(configuration);
    m_socket.startClientEncryption();
    if (!waitFor([this](int ms) { return m_socket.waitForEncrypted(ms); })) {
        if (m_failure == Outcome::ProtocolError)
            m_failure = Outcome::TlsFailed;
        for (const QSslError& error : m_socket.sslHandshakeErrors())
            m_detail += QLatin1Char(' ') + error.errorString();
        return failure();
    }
    return done(Outcome::Counted);
}

Result ImapSession::login(const QByteArray& login, const QByteArray& password)
{
    Imap::Status status;
    if (!run("LOGIN", {login, password}, status))
        return failure();
    if (status != Imap::Status::Ok)
        return done(Outcome::LoginRefused);
    return done(Outcome::Counted);
}

Result ImapSession::selectAndSearch()
{
    Imap::Status status;
    // Read-only: a read-write session would take the \Recent flags from the user's own mail
    // client, whose new-mail notice would then stay silent.
    if (!run("EXAMINE INBOX", {}, status))
        return failure();
    if (status != Imap::Status::Ok)
        return done(Outcome::ProtocolError, QStringLiteral("EXAMINE INBOX refusé"));
    Responses untagged;
    if (!run("SEARCH UNSEEN", {}, status, &untagged))
        return failure();
    if (status != Imap::Status::Ok)
        return done(Outcome::ProtocolError, QStringLiteral("SEARCH refusé"));
    int unread = 0;
    QList<int> unseen;
    for (const Imap::Response& response : std::as_const(untagged)) {
        unread += qMax(0, Imap::searchCount(response));
        unseen += Imap::searchNumbers(response);
    }
    Result result = done(Outcome::Counted);
    result.unread = unread;
    result.unseen = unseen;
    result.newMail = newMail(unseen);
    return result;
}

// The count is known whatever happens here: a server that cannot tell who wrote only leaves the
// notification without names.
QStringList ImapSession::newMail(const QList<int>& unseen)
{
    const QList<int> fresh = Imap::newest(unseen, m_options.knownUnseen, NewMailShown);
    if (fresh.isEmpty())
        return {};
    Imap::Status status;
    Responses untagged;
    if (!run(Imap::fetchHeadersVerb(fresh), {}, status, &untagged) || status != Imap::Status::Ok)
        return {};
    return MailHeaders::summaries(fresh, untagged);
}

bool ImapSession::run(const QByteArray& verb, const QByteArrayList& astrings, Imap::Status& status,
                      Responses* untagged)
{
    const QByteArray tag = nextTag();
    const QByteArrayList pieces = Imap::command(tag, verb, astrings);
    for (int i = 0; i < pieces.size(); ++i) {
        if (!write(pieces[i]))
            return false;
        const bool awaitingContinuation = i + 1 < pieces.size();
        for (;;) {
            Imap::Response response;
            if (!readResponse(response))
                return false;
            if (response.tag == tag) {
                status = response.status;
                return true;
            }
            if (response.tag == "+" && awaitingContinuation)
                break;
            if (response.tag == "*" && response.status == Imap::Status::Bye) {
                m_detail = QString::fromLatin1(response.text);
                return false;
            }
            if (untagged && response.tag == "*")
                untagged->append(response);
        }
    }
    return false; // unreachable: the last piece returns with the tagged completion
}

bool ImapSession::readResponse(Imap::Response& response)
{
    QByteArray line;
    while (!m_reader.next(line)) {
        if (m_reader.overflowed()) {
            m_failure = Outcome::ProtocolError;
            m_detail = QStringLiteral("réponse trop longue");
            return false;
        }
        if (m_socket.bytesAvailable() == 0 &&
            !waitFor([this](int ms) { return m_socket.waitForReadyRead(ms); }))
            return false;
        m_reader.feed(m_socket.readAll());
    }
    if (line.startsWith('*')) {
        m_untaggedBytes += line.size();
        if (m_untaggedBytes > UntaggedLimit) {
            m_failure = Outcome::ProtocolError;
            m_detail = QStringLiteral("réponse trop volumineuse");
            m_socket.abort();
            return false;
        }
    }
    response = Imap::parse(line);
    return true;
}

bool ImapSession::write(const QByteArray& bytes)
{
    if (m_socket.write(bytes) != bytes.size()) {
        m_detail = m_socket.errorString();
        return false;
    }
    while (m_socket.bytesToWrite() > 0 || m_socket.encryptedBytesToWrite() > 0) {
        if (!waitFor([this](int ms) { return m_socket.waitForBytesWritten(ms); }))
            return false;
    }
    return true;
}

// Waits in slices until `wait` succeeds, the deadline passes, the socket fails or a stop is
// requested; the last three abort the socket and leave the reason in m_failure.
bool ImapSession::waitFor(const std::function<bool(int)>& wait)
{
    QDeadlineTimer deadline(m_options.timeoutMs);
    if (m_sessionDeadline.deadline() < deadline.deadline())
        deadline = m_sessionDeadline;
    for (;;) {
        if (m_options.stopRequested && m_options.stopRequested()) {
            m_failure = Outcome::Stopped;
            break;
        }
        if (deadline.hasExpired()) {
            m_failure = Outcome::TimedOut;
            m_detail = QStringLiteral("pas de réponse");
            break;
        }
        if (wait(int(qMin<qint64>(SliceMs, qMax<qint64>(1, deadline.remainingTime())))))
            return true;
        if (m_socket.error() != QAbstractSocket::SocketTimeoutError &&
            m_socket.error() != QAbstractSocket::UnknownSocketError) {
            m_failure = Outcome::ProtocolError;
            m_detail = m_socket.errorString();
            break;
        }
    }
    m_socket.abort();
    return false;
}

QByteArray ImapSession::nextTag()
{
    return QByteArray("a") + QByteArray::number(++m_tag).rightJustified(3, '0');
}

Result ImapSession::failure() const
{
    return done(m_failure, m_detail);
}
