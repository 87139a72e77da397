#include "mail/mailchecker.h"

#include "base/settings.h"
#include "mail/imapsession.h"
#include "mail/mailaccounts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QtDebug>

namespace {

void report(const ImapSession::Result& result)
{
    using Outcome = ImapSession::Outcome;
    switch (result.outcome) {
    case Outcome::Counted:
    case Outcome::Stopped:
        return;
    case Outcome::ConnectFailed:
        qDebug("MailChecker : Impossible de se connecter au serveur.");
        break;
    case Outcome::LoginRefused:
        qDebug("MailChecker : Echec à l'identification.");
        break;
    case Outcome::LoginDisabled:
        qDebug("MailChecker : Le serveur refuse l'identification sans connexion sécurisée.");
        break;
    case Outcome::TlsFailed:
        qDebug("MailChecker : Echec de la connexion sécurisée :%s", qUtf8Printable(result.detail));
        break;
    case Outcome::TimedOut:
        qDebug("MailChecker : Le serveur ne répond pas.");
        break;
    case Outcome::ProtocolError:
        qDebug("MailChecker : Réponse inattendue du serveur : %s", qUtf8Printable(result.detail));
        break;
    }
}

} // namespace

MailChecker::MailChecker(QObject* receiver, const QString& address, quint16 port, QObject* parent)
    : QThread(parent), m_receiver(receiver), m_address(address), m_port(port)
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

void MailChecker::stop()
{
    {
        QMutexLocker lock(&m_pauseMutex);
        m_stopping = true;
        m_wake.wakeAll();
    }
    // Also ends a wait for the keyring, which this thread cannot finish while we wait here.
    requestInterruption();
    wait();
    m_stopping = false;
}

int MailChecker::checkMailbox(const QString& login, const QString& password)
{
    ImapSession::Options options;
    options.address = m_address;
    options.port = m_port;
    options.timeoutMs = m_timeoutMs;
    options.caCertificates = m_caCertificates;
    options.stopRequested = [this] { return stopping(); };
    ImapSession session(options);
    const ImapSession::Result result = session.unreadCount(login.toLocal8Bit(), password.toLocal8Bit());
    report(result);
    return result.unread;
}

void MailChecker::run()
{
    while (pass() && pause()) {
    }
}

// False when a stop cut the pass short; nothing more is posted then.
bool MailChecker::pass()
{
    const QStringList logins = Settings::mailAccounts();
    for (const QString& login : logins) {
        const QString password = MailAccounts::password(login);
        const int count = checkMailbox(login, password);
        if (stopping())
            return false;
        QCoreApplication::postEvent(m_receiver, new MailCountEvent(login, count));
    }
    QCoreApplication::postEvent(m_receiver, new MailCheckDoneEvent);
    return !stopping();
}

bool MailChecker::pause()
{
    QMutexLocker lock(&m_pauseMutex);
    const QDeadlineTimer deadline(PauseMs);
    while (!m_stopping && m_wake.wait(&m_pauseMutex, deadline)) {
    }
    return !m_stopping;
}

#include "moc_mailchecker.cpp"
