#pragma once

#include "base/buildconstants.h"
#include "mail/starttlsmemory.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// A mailbox as the checker gets it: its password is handed in, read by the GUI thread from
// the settings store; unknown when the keyring could not give it back.
struct MailboxCredentials
{
    QString login;
    QString password;
    bool known = true;
};

// What one check found: the unread count, or why the mailbox could not be counted.
struct MailboxOutcome
{
    int unread = 0;
    QString failure; // empty when counted; in French, for the user
    bool stopped = false;
    QStringList newMail; // who wrote the newest messages unseen since the last check, newest first
};

// The background unread-mail checker: a pass over every stored mailbox, then a pause, for as
// long as it runs. It talks to the IMAP server on its own thread, with the mailboxes it was
// handed, and reports by signals (queued to the GUI thread's receivers).
class MailChecker : public QThread
{
    Q_OBJECT

public:
    static constexpr int PauseMs = 300 * 1000;

    // A session may last this long in all, whatever the server keeps sending.
    static constexpr int SessionLimitMs = 60 * 1000;

    explicit MailChecker(const QString& address = QStringLiteral(TAVLIN_IMAP_HOST),
                         quint16 port = TAVLIN_IMAP_PORT, QObject* parent = nullptr);
    ~MailChecker() override;

    // Set before start(): the certificate authorities trusted for STARTTLS (default: the
    // system's) and the limit on each connection, reply and write.
    void setCaCertificates(const QList<QSslCertificate>& certificates);
    void setTimeout(int ms);
    void setSessionLimit(int ms);
    // The server offered STARTTLS before: LOGIN is never sent to it in clear.
    void setRequireTls(bool require);
    // What every session to this server knows of its STARTTLS, shared with the IDLE sessions.
    SharedStartTlsMemory startTlsMemory() const { return m_startTls; }
    // "address:port", as secureServerSeen() names it.
    QString server() const;

    // The mailboxes of the next pass, in account order; may be called at any time.
    void setMailboxes(const QList<MailboxCredentials>& mailboxes);

    // Asks the thread to end, interrupting its network wait or its pause, and waits for it.
    // It can be started again afterwards, beginning with a fresh pass.
    void stop();

    // Ends the pause: the next pass begins at once.
    void checkNow();

    // One mailbox's check; blocks the calling thread.
    MailboxOutcome checkMailbox(const QString& login, const QString& password);

signals:
    // After each mailbox of a pass: its count, or the failure (count 0), and who wrote the newest
    // messages that made its unseen set grow.
    void mailboxChecked(const QString& login, int unread, const QString& failure, const QStringList& newMail);
    void passFinished();
    // The server offered STARTTLS for the first time; from now on it must.
    void secureServerSeen(const QString& server);

protected:
    void run() override;

private:
    bool pass();
    bool pause();
    bool stopping() const { return m_stopping.load(); }

    QString m_address;
    quint16 m_port;
    QList<QSslCertificate> m_caCertificates;
    int m_timeoutMs = 30000;
    int m_sessionLimitMs = SessionLimitMs;
    const SharedStartTlsMemory m_startTls = std::make_shared<StartTlsMemory>();
    QMutex m_mailboxesMutex;
    QList<MailboxCredentials> m_mailboxes;
    // Each mailbox's unseen messages at its last count; only for the thread that checks.
    QHash<QString, QList<int>> m_unseen;

    std::atomic<bool> m_stopping{false};
    bool m_checkNow = false; // under m_pauseMutex
    // Only for the interruptible pause; the settings and the network are never under it.
    QMutex m_pauseMutex;
    QWaitCondition m_wake;
};
