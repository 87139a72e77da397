#include "mail/mailchecker.h"

#include "mail/imapsession.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QtDebug>

namespace {

// The debug line and the reason the user reads; Stopped is no failure.
QString reasonOf(const ImapSession::Result& result)
{
    using Outcome = ImapSession::Outcome;
    switch (result.outcome) {
    case Outcome::Counted:
    case Outcome::Stopped:
        return QString();
    case Outcome::ConnectFailed:
        qDebug("MailChecker : Impossible de se connecter au serveur.");
        return QStringLiteral("serveur injoignable");
    case Outcome::LoginRefused:
        qDebug("MailChecker : Echec à l'identification.");
        return QStringLiteral("identifiant refusé");
    case Outcome::LoginDisabled:
        qDebug("MailChecker : Le serveur refuse l'identification sans connexion sécurisée.");
        return QStringLiteral("connexion sécurisée impossible");
    case Outcome::TlsMissing:
        qDebug("MailChecker : Le serveur ne propose plus de connexion sécurisée.");
        return QStringLiteral("connexion sécurisée impossible");
    case Outcome::TlsFailed:
        qDebug("MailChecker : Echec de la connexion sécurisée :%s", qUtf8Printable(result.detail));
        return QStringLiteral("connexion sécurisée impossible");
    case Outcome::TimedOut:
        qDebug("MailChecker : Le serveur ne répond pas.");
        return QStringLiteral("pas de réponse du serveur");
    case Outcome::ProtocolError:
        qDebug("MailChecker : Réponse inattendue du serveur : %s", qUtf8Printable(result.detail));
        return QStringLiteral("réponse inattendue du serveur");
    }
    return QString();
}

} // namespace

MailChecker::MailChecker(const QString& address, quint16 port, QObject* parent)
    : QThread(parent), m_address(address), m_port(port)
{
}

MailChecker::~MailChecker()
{
    stop();
}

void MailChecker::setCaCertificates(const QList<QSslCertificate>& certificates)
{
    m_caCertificates = certificates;
}

void MailChecker::setTimeout(int ms)
{
    m_timeoutMs = ms;
}

void MailChecker::setRequireTls(bool require)
{
    if (require)
        m_startTls->remember();
}

QString MailChecker::server() const
{
    return m_address + QLatin1Char(':') + QString::number(m_port);
}

void MailChecker::setSessionLimit(int ms)
{
    m_sessionLimitMs = ms;
}

void MailChecker::setMailboxes(const QList<MailboxCredentials>& mailboxes)
{
    QMutexLocker lock(&m_mailboxesMutex);
    m_mailboxes = mailboxes;
}

void MailChecker::stop()
{
    {
        QMutexLocker lock(&m_pauseMutex);
        m_stopping = true;
        m_wake.wakeAll();
    }
    wait();
    m_stopping = false;
    m_checkNow = false;
}

MailboxOutcome MailChecker::checkMailbox(const QString& login, const QString& password)
{
    ImapSession::Options options;
    options.address = m_address;
    options.port = m_port;
    options.timeoutMs = m_timeoutMs;
    options.sessionLimitMs = m_sessionLimitMs;
    options.caCertificates = m_caCertificates;
    options.stopRequested = [this] { return stopping(); };
    options.requireTls = m_startTls->seen();
    options.knownUnseen = m_unseen.value(login);
    ImapSession session(options);
    const ImapSession::Result result = session.unreadCount(login.toLocal8Bit(), password.toLocal8Bit());
    if (session.offeredTls() && m_startTls->remember())
        emit secureServerSeen(server());
    if (result.outcome == ImapSession::Outcome::Counted)
        m_unseen.insert(login, result.unseen);
    return {result.unread, reasonOf(result), result.outcome == ImapSession::Outcome::Stopped, result.newMail};
}

void MailChecker::run()
{
    while (pass() && pause()) {
    }
}

// False when a stop cut the pass short; nothing more is reported then.
bool MailChecker::pass()
{
    QList<MailboxCredentials> mailboxes;
    {
        QMutexLocker lock(&m_mailboxesMutex);
        mailboxes = m_mailboxes;
    }
    for (const MailboxCredentials& mailbox : std::as_const(mailboxes)) {
        // Never a login with a password that merely failed to arrive.
        const MailboxOutcome outcome =
            mailbox.known ? checkMailbox(mailbox.login, mailbox.password)
                          : MailboxOutcome{0, QStringLiteral("mot de passe indisponible"), false, {}};
        if (stopping())
            return false;
        emit mailboxChecked(mailbox.login, outcome.unread, outcome.failure, outcome.newMail);
    }
    emit passFinished();
    return !stopping();
}

void MailChecker::checkNow()
{
    QMutexLocker lock(&m_pauseMutex);
    m_checkNow = true;
    m_wake.wakeAll();
}

bool MailChecker::pause()
{
    QMutexLocker lock(&m_pauseMutex);
    const QDeadlineTimer deadline(PauseMs);
    while (!m_stopping && !m_checkNow && m_wake.wait(&m_pauseMutex, deadline)) {
    }
    m_checkNow = false;
    return !m_stopping;
}

#include "moc_mailchecker.cpp"
