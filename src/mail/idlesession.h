#pragma once

#include "mail/imapprotocol.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QSslSocket>
#include <QString>
#include <QTimer>

// One mailbox watched with IMAP IDLE on a connection kept open: it counts the unread messages
// at once and again whenever the server says the mailbox changed, re-issues IDLE before the
// server's 30-minute limit, and after a failure connects again with a growing delay. It waits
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
        bool requireTls = false;
        int timeoutMs = 30000;         // for each reply outside IDLE
        int reidleMs = 28 * 60 * 1000; // IDLE is renewed this often
        int firstRetryMs = 2000;       // doubled after each failure, up to maxRetryMs
        int maxRetryMs = 5 * 60 * 1000;
    };

    IdleSession(const Options& options, const QString& login, const QByteArray& password,
                QObject* parent = nullptr);

    void start();
    QString login() const { return m_login; }

signals:
    void counted(const QString& login, int unread);
    // The server does not offer IDLE: the periodic pass covers this mailbox.
    void unsupported(const QString& login);

private:
    enum class Step { Greeting, Capability, StartTls, Login, Select, Search, IdleStart, Idling, IdleDone };

    void onReadyRead();
    void handle(const Imap::Response& response);
    void afterCapabilities();
    void send(Step step, const QByteArray& verb, const QByteArrayList& astrings = {});
    void idle();
    void endIdle(bool changed);
    void fail(const QString& why);
    void retryLater();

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
    int m_unread = 0;
    bool m_changed = false;
    qint64 m_untaggedBytes = 0;
    int m_retryMs = 0;
    QTimer m_replyTimer;
    QTimer m_reidleTimer;
    QTimer m_retryTimer;
};
