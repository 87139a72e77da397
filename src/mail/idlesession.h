#pragma once

#include "mail/imapprotocol.h"
#include "mail/starttlsmemory.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QTimer>

// One mailbox watched with IMAP IDLE on a connection kept open: it counts the unread messages
// at once and again whenever the server says the mailbox changed, re-issues IDLE before the
// server's 30-minute limit, and after a failure connects again with a growing delay (but not
// after the server refused the login: the same password would only be refused again). It waits
// on its socket and timers only, so an idle mailbox costs no wake-ups. Runs on the thread that
// owns it, which must run an event loop.
class IdleSession : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString address;
        quint16 port = 143;
        QList<QSslCertificate> caCertificates; // empty: the system's
        // Shared with every other session to the server; a session of its own when empty.
        SharedStartTlsMemory startTls;
        int timeoutMs = 30000;         // for each reply outside IDLE
        int reidleMs = 28 * 60 * 1000; // IDLE is renewed this often
        int firstRetryMs = 2000;       // doubled after each failure, up to maxRetryMs
        int maxRetryMs = 5 * 60 * 1000;
        // A server that refuses connections is being restarted: it is back soon.
        int refusedRetryMs = 60 * 1000;
        // The delay starts over only once a connection stayed up this long.
        int stableMs = 60 * 1000;
        // Down longer than one pass of the checker: shown.
        int downNoticeMs = 300 * 1000;
    };

    IdleSession(const Options& options, const QString& login, const QByteArray& password,
                QObject* parent = nullptr);

    void start();
    QString login() const { return m_login; }

signals:
    // With who wrote the newest messages that made the unseen set grow, newest first.
    void counted(const QString& login, int unread, const QStringList& newMail);
    // The server does not offer IDLE: the periodic pass covers this mailbox.
    void unsupported(const QString& login);
    // The server refused the login: no new attempt, the periodic pass covers this mailbox.
    void refused(const QString& login);
    // Down for longer than Options::downNoticeMs (true), then counted again (false).
    void reconnecting(const QString& login, bool down);
    // The next connection is tried in `delayMs`.
    void retryScheduled(const QString& login, int delayMs);
    // This session was the first to see the server offer STARTTLS.
    void secureServerSeen();

private:
    enum class Step {
        Greeting,
        Capability,
        StartTls,
        Login,
        Select,
        Search,
        Fetch,
        IdleStart,
        Idling,
        IdleDone
    };

    void onReadyRead();
    void handle(const Imap::Response& response);
    void afterCapabilities();
    void afterSearch();
    void report(const QStringList& newMail);
    void send(Step step, const QByteArray& verb, const QByteArrayList& astrings = {});
    void idle();
    void endIdle(bool changed);
    // Ends the connection and tries again later.
    void fail(const QString& why);
    // Ends the connection for good.
    void giveUp(const QString& why);
    void close(const QString& why);
    void retryLater();
    void markUp();

    Options m_options;
    QString m_login;
    QByteArray m_password;
    QSslSocket* m_socket = nullptr;
    Imap::ResponseReader m_reader;
    Step m_step = Step::Greeting;
    QByteArray m_tag;
    QByteArrayList m_pieces; // the rest of a command with literals, sent on "+"
    int m_tagNumber = 0;
    QSet<QByteArray> m_capabilities;
    bool m_sawStartTls = false; // on any connection of this session
    int m_unread = 0;
    QList<int> m_found;    // the unseen messages the running SEARCH found
    QList<int> m_unseen;   // those of the last count, kept across connections
    QList<int> m_fetching; // the new ones whose senders are asked for
    QList<Imap::Response> m_fetched;
    bool m_changed = false;
    qint64 m_untaggedBytes = 0;
    int m_retryMs = 0;
    bool m_refused = false; // the last connection was refused
    bool m_down = false;    // reconnecting() told so
    QTimer m_replyTimer;
    QTimer m_reidleTimer;
    QTimer m_retryTimer;
    QTimer m_stableTimer;
    QTimer m_downTimer;
};
