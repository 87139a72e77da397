#include "mail/idlesession.h"

#include "mail/imapsession.h"
#include "mail/keepalive.h"
#include "mail/mailheaders.h"

#include <QSslConfiguration>
#include <QtDebug>

namespace {
// What a server may send between two commands, IDLE included.
constexpr qint64 UntaggedLimit = 1024 * 1024;

bool announcesChange(const QByteArray& text)
{
    return text.endsWith(" EXISTS") || text.endsWith(" EXPUNGE") || text.endsWith(" RECENT") ||
           text.contains(" FETCH ");
}
} // namespace

IdleSession::IdleSession(const Options& options, const QString& login, const QByteArray& password,
                         QObject* parent)
    : QObject(parent), m_options(options), m_login(login), m_password(password),
      m_retryMs(options.firstRetryMs)
{
    if (!m_options.startTls)
        m_options.startTls = std::make_shared<StartTlsMemory>();
    for (QTimer* timer : {&m_replyTimer, &m_reidleTimer, &m_retryTimer, &m_stableTimer, &m_downTimer})
        timer->setSingleShot(true);
    m_replyTimer.setInterval(m_options.timeoutMs);
    m_reidleTimer.setInterval(m_options.reidleMs);
    m_stableTimer.setInterval(m_options.stableMs);
    m_downTimer.setInterval(m_options.downNoticeMs);
    // A server that drops every session soon after the login must not get one every few seconds.
    connect(&m_stableTimer, &QTimer::timeout, this, [this] { m_retryMs = m_options.firstRetryMs; });
    connect(&m_downTimer, &QTimer::timeout, this, [this] {
        m_down = true;
        emit reconnecting(m_login, true);
    });
    connect(&m_replyTimer, &QTimer::timeout, this, [this] { fail(QStringLiteral("pas de réponse")); });
    connect(&m_reidleTimer, &QTimer::timeout, this, [this] { endIdle(false); });
    connect(&m_retryTimer, &QTimer::timeout, this, &IdleSession::start);
}

void IdleSession::start()
{
    delete m_socket;
    m_socket = new QSslSocket(this);
    m_reader = Imap::ResponseReader();
    m_capabilities.clear();
    m_step = Step::Greeting;
    m_untaggedBytes = 0;
    connect(m_socket, &QSslSocket::readyRead, this, &IdleSession::onReadyRead);
    connect(m_socket, &QAbstractSocket::connected, this, [this] { KeepAlive::enable(*m_socket); });
    m_refused = false;
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        m_refused = error == QAbstractSocket::ConnectionRefusedError;
        fail(m_socket ? m_socket->errorString() : QString());
    });
    connect(m_socket, &QSslSocket::encrypted, this, [this] {
        send(Step::Login, "LOGIN", {m_login.toLocal8Bit(), m_password});
    });
    m_socket->setPeerVerifyName(m_options.address);
    m_socket->connectToHost(m_options.address, m_options.port);
    m_replyTimer.start();
}

void IdleSession::onReadyRead()
{
    m_reader.feed(m_socket->readAll());
    QByteArray line;
    while (m_socket && m_reader.next(line)) {
        const Imap::Response response = Imap::parse(line);
        if (response.tag == "*" && (m_untaggedBytes += line.size()) > UntaggedLimit)
            return fail(QStringLiteral("réponse trop volumineuse"));
        handle(response);
    }
    if (m_socket && m_reader.overflowed())
        fail(QStringLiteral("réponse trop longue"));
}

void IdleSession::handle(const Imap::Response& response)
{
    using Imap::Status;
    if (response.tag == "*" && response.status == Status::Bye)
        return fail(QString::fromLatin1(response.text));
    const bool tagged = response.tag == m_tag && !m_tag.isEmpty();
    if (response.tag == "+" && !m_pieces.isEmpty()) {
        m_socket->write(m_pieces.takeFirst());
        return;
    }
    switch (m_step) {
    case Step::Greeting:
        if (response.tag != "*" || (response.status != Status::Ok && response.status != Status::PreAuth))
            return fail(QString::fromLatin1(response.text));
        m_capabilities = Imap::capabilities(response);
        if (m_capabilities.isEmpty())
            return send(Step::Capability, "CAPABILITY");
        return afterCapabilities();
    case Step::Capability:
        if (!tagged)
            m_capabilities.unite(Imap::capabilities(response));
        else
            afterCapabilities();
        return;
    case Step::StartTls:
        if (!tagged)
            return;
        if (response.status != Status::Ok)
            return fail(QStringLiteral("STARTTLS refusé"));
        m_reader = Imap::ResponseReader();
        {
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            if (!m_options.caCertificates.isEmpty())
                configuration.setCaCertificates(m_options.caCertificates);
            configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
            m_socket->setSslConfiguration(configuration);
        }
        m_replyTimer.start();
        m_socket->startClientEncryption();
        return;
    case Step::Login:
        if (!tagged)
            return;
        if (response.status == Status::Ok)
            return send(Step::Select, "EXAMINE INBOX");
        // Trying the same password again and again could get the account locked; a new
        // password comes with new settings, and a new watch.
        if (response.status == Status::No || response.text.toUpper().contains("[AUTHENTICATIONFAILED]"))
            return giveUp(QStringLiteral("identifiant refusé"));
        return fail(QStringLiteral("identifiant refusé"));
    case Step::Select:
        if (tagged) {
            m_unread = 0;
            m_found.clear();
            return response.status == Status::Ok ? send(Step::Search, "SEARCH UNSEEN")
                                                 : fail(QStringLiteral("EXAMINE INBOX refusé"));
        }
        return;
    case Step::Search:
        if (!tagged) {
            m_unread += qMax(0, Imap::searchCount(response));
            m_found += Imap::searchNumbers(response);
            return;
        }
        if (response.status != Status::Ok)
            return fail(QStringLiteral("SEARCH refusé"));
        // Up from here; the delay starts over once it stayed up long enough.
        if (!m_stableTimer.isActive())
            m_stableTimer.start();
        markUp();
        return afterSearch();
    case Step::Fetch:
        if (!tagged) {
            m_fetched << response;
            return;
        }
        // Without names the count still holds.
        return report(response.status == Status::Ok ? MailHeaders::summaries(m_fetching, m_fetched)
                                                    : QStringList());
    case Step::IdleStart:
        if (response.tag == "+") {
            m_replyTimer.stop();
            m_step = Step::Idling;
            m_untaggedBytes = 0;
            m_reidleTimer.start();
        } else if (tagged) {
            emit unsupported(m_login);
            m_socket->disconnect(this);
            m_socket->abort();
            m_replyTimer.stop();
        }
        return;
    case Step::Idling:
        if (response.tag == "*" && announcesChange(response.text))
            endIdle(true);
        return;
    case Step::IdleDone:
        if (!tagged)
            return;
        if (m_changed) {
            m_unread = 0;
            m_found.clear();
            return send(Step::Search, "SEARCH UNSEEN");
        }
        return idle();
    }
}

void IdleSession::afterCapabilities()
{
    if (m_capabilities.contains("STARTTLS")) {
        m_sawStartTls = true;
        if (m_options.startTls->remember())
            emit secureServerSeen();
        return send(Step::StartTls, "STARTTLS");
    }
    // Read now, not when the session was made: another session may have learnt it since.
    if (m_sawStartTls || m_options.startTls->seen() || m_capabilities.contains("LOGINDISABLED"))
        return fail(QStringLiteral("pas de connexion sécurisée"));
    send(Step::Login, "LOGIN", {m_login.toLocal8Bit(), m_password});
}

void IdleSession::afterSearch()
{
    m_fetching = Imap::newest(m_found, m_unseen, ImapSession::NewMailShown);
    m_unseen = m_found;
    if (m_fetching.isEmpty())
        return report({});
    m_fetched.clear();
    send(Step::Fetch, Imap::fetchHeadersVerb(m_fetching));
}

void IdleSession::report(const QStringList& newMail)
{
    emit counted(m_login, m_unread, newMail);
    if (!m_capabilities.contains("IDLE")) {
        emit unsupported(m_login);
        m_socket->disconnect(this);
        m_socket->abort();
        m_replyTimer.stop();
        return;
    }
    idle();
}

void IdleSession::send(Step step, const QByteArray& verb, const QByteArrayList& astrings)
{
    m_step = step;
    m_tag = QByteArray("i") + QByteArray::number(++m_tagNumber);
    m_pieces = Imap::command(m_tag, verb, astrings);
    m_socket->write(m_pieces.takeFirst());
    m_untaggedBytes = 0;
    m_replyTimer.start();
}

void IdleSession::idle()
{
    send(Step::IdleStart, "IDLE");
}

void IdleSession::endIdle(bool changed)
{
    if (m_step != Step::Idling)
        return;
    m_reidleTimer.stop();
    m_changed = changed;
    m_step = Step::IdleDone;
    m_socket->write("DONE\r\n");
    m_replyTimer.start();
}

void IdleSession::fail(const QString& why)
{
    if (!m_socket)
        return;
    close(why);
    retryLater();
}

void IdleSession::giveUp(const QString& why)
{
    if (!m_socket)
        return;
    close(why);
    markUp(); // no more reconnecting: the pass tells the refusal
    emit refused(m_login);
}

void IdleSession::close(const QString& why)
{
    qDebug("IdleSession : %s : %s", qUtf8Printable(m_login), qUtf8Printable(why));
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    m_tag.clear();
    m_replyTimer.stop();
    m_reidleTimer.stop();
    m_stableTimer.stop();
}

void IdleSession::retryLater()
{
    const int delay = m_refused ? qMin(m_retryMs, m_options.refusedRetryMs) : m_retryMs;
    m_retryTimer.start(delay);
    m_retryMs = qMin(m_retryMs * 2, m_options.maxRetryMs);
    if (!m_down && !m_downTimer.isActive())
        m_downTimer.start();
    qDebug("IdleSession : %s : nouvel essai dans %d ms", qUtf8Printable(m_login), delay);
    emit retryScheduled(m_login, delay);
}

void IdleSession::markUp()
{
    m_downTimer.stop();
    if (std::exchange(m_down, false))
        emit reconnecting(m_login, false);
}

#include "moc_idlesession.cpp"
