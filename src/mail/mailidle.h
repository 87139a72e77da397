#pragma once

#include "mail/idlesession.h"
#include "mail/mailchecker.h"

#include <QObject>
#include <QThread>

// New mail within seconds: up to MaxMailboxes mailboxes watched with IMAP IDLE, each on a
// connection of its own, all on one thread of their own that sleeps until a server speaks.
// The periodic pass still checks every mailbox; this only makes news come sooner.
class MailIdle : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxMailboxes = 10;

    explicit MailIdle(const IdleSession::Options& options, QObject* parent = nullptr);
    ~MailIdle() override;

    // Watches these mailboxes (those with a known password, the first MaxMailboxes), dropping
    // the connections of any watched before.
    void watch(const QList<MailboxCredentials>& mailboxes);
    // The sessions read and feed this memory at each connection.
    void setStartTlsMemory(const SharedStartTlsMemory& memory);
    // Ends every connection; watch() starts again.
    void stop();
    bool isWatching() const { return m_watching; }

signals:
    void counted(const QString& login, int unread, const QStringList& newMail);
    // A watch is down for longer than one pass (true), or counted again (false).
    void reconnecting(const QString& login, bool down);
    // A session was the first to see the server offer STARTTLS; from now on it must.
    void secureServerSeen();

private:
    IdleSession::Options m_options;
    QThread m_thread;
    QObject* m_sessions = nullptr; // lives on m_thread; the sessions are its children
    bool m_watching = false;
};
