#pragma once

#include "mail/imapprotocol.h"

#include <QDeadlineTimer>
#include <QList>
#include <QSslCertificate>
#include <QSslSocket>
#include <QString>
#include <QStringList>

#include <functional>

// One blocking IMAP exchange that counts the unread messages of a mailbox's inbox. It runs
// on the thread that creates it (the mail checker's) and waits in short slices so that a
// stop request is seen within a fraction of a second.
class ImapSession
{
public:
    enum class Outcome {
        Counted,
        ConnectFailed,
        LoginRefused,
        LoginDisabled, // the server forbids LOGIN in clear and offers no STARTTLS
        TlsMissing,    // a server known to offer STARTTLS no longer does
        TlsFailed,
        TimedOut,
        ProtocolError,
        Stopped,
    };
    struct Result
    {
        Outcome outcome = Outcome::ProtocolError;
        int unread = 0;
        QString detail;      // for the debug output
        QList<int> unseen;   // the unseen messages' numbers, when counted
        QStringList newMail; // who wrote the newest messages not in Options::knownUnseen, newest first
    };
    struct Options
    {
        QString address;         // a host name (looked up) or an address; the certificate must name it
        bool requireTls = false; // never a LOGIN in clear
        quint16 port = 143;
        int timeoutMs = 30000;                 // for a connection, each reply and each write
        int sessionLimitMs = 60000;            // for the whole session
        QList<QSslCertificate> caCertificates; // empty: the system's
        std::function<bool()> stopRequested;
        QList<int> knownUnseen; // the unseen messages' numbers at the last count
    };

    // At most this many new messages are read for the notification.
    static constexpr int NewMailShown = 3;

    // What a server may send besides its tagged replies (a whole mailbox's SEARCH is far less).
    static constexpr qint64 UntaggedLimit = 1024 * 1024;

    explicit ImapSession(const Options& options);

    Result unreadCount(const QByteArray& login, const QByteArray& password);
    // The server offered STARTTLS during the last unreadCount().
    bool offeredTls() const { return m_offeredTls; }

private:
    using Responses = QList<Imap::Response>;

    Result connectAndGreet(QSet<QByteArray>& capabilities);
    Result secure();
    Result login(const QByteArray& login, const QByteArray& password);
    Result selectAndSearch();
    QStringList newMail(const QList<int>& unseen);

    // Runs a tagged command; untagged responses go to `untagged`. False on a transport failure.
    bool run(const QByteArray& verb, const QByteArrayList& astrings, Imap::Status& status,
             Responses* untagged = nullptr);
    bool readResponse(Imap::Response& response);
    bool write(const QByteArray& bytes);
    bool waitFor(const std::function<bool(int)>& wait);
    QByteArray nextTag();
    Result failure() const;

    Options m_options;
    QSslSocket m_socket;
    Imap::ResponseReader m_reader;
    int m_tag = 0;
    QDeadlineTimer m_sessionDeadline;
    qint64 m_untaggedBytes = 0;
    bool m_offeredTls = false;
    Outcome m_failure = Outcome::ProtocolError;
    QString m_detail;
};
