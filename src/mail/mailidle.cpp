#include "mail/mailidle.h"

MailIdle::MailIdle(const IdleSession::Options& options, QObject* parent) : QObject(parent), m_options(options)
{
    if (!m_options.startTls)
        m_options.startTls = std::make_shared<StartTlsMemory>();
    m_thread.setObjectName(QStringLiteral("MailIdle"));
}

MailIdle::~MailIdle()
{
    stop();
}

void MailIdle::setStartTlsMemory(const SharedStartTlsMemory& memory)
{
    m_options.startTls = memory;
}

void MailIdle::watch(const QList<MailboxCredentials>& mailboxes)
{
    stop();
    QList<MailboxCredentials> watched;
    for (const MailboxCredentials& mailbox : mailboxes) {
        if (mailbox.known && watched.size() < MaxMailboxes)
            watched << mailbox;
    }
    if (watched.isEmpty())
        return;
    m_sessions = new QObject;
    m_sessions->moveToThread(&m_thread);
    m_thread.start();
    m_watching = true;
    const IdleSession::Options options = m_options;
    // The parent is taken now: a stop() before this runs has already handed it to its deletion.
    QObject* sessions = m_sessions;
    QMetaObject::invokeMethod(sessions, [this, options, watched, sessions] {
        for (const MailboxCredentials& mailbox : watched) {
            auto* session = new IdleSession(options, mailbox.login, mailbox.password.toLocal8Bit(), sessions);
            connect(session, &IdleSession::counted, this, &MailIdle::counted);
            connect(session, &IdleSession::secureServerSeen, this, &MailIdle::secureServerSeen);
            connect(session, &IdleSession::reconnecting, this, &MailIdle::reconnecting);
            session->start();
        }
    });
}

// The thread's loop wakes for the quit at once: no session is waiting on a timer or a read.
void MailIdle::stop()
{
    if (!m_sessions)
        return;
    QObject* sessions = std::exchange(m_sessions, nullptr);
    QMetaObject::invokeMethod(sessions, [sessions] {
        delete sessions;
        QThread::currentThread()->quit();
    });
    m_thread.wait();
    m_watching = false;
}

#include "moc_mailidle.cpp"
