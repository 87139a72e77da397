#pragma once

#include "base/buildconstants.h"

#include <QEvent>
#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// Posted to the receiver after each mailbox: its login and unread count (0 when the check
// failed).
class MailCountEvent : public QEvent
{
public:
    static constexpr Type Kind = Type(QEvent::User + 1); // 1001

    MailCountEvent(const QString& login, int count) : QEvent(Kind), m_login(login), m_count(count) {}
    QString login() const { return m_login; }
    int count() const { return m_count; }

private:
    QString m_login;
    int m_count;
};

// Posted to the receiver at the end of each pass over the mailboxes.
class MailCheckDoneEvent : public QEvent
{
public:
    static constexpr Type Kind = Type(QEvent::User + 2); // 1002

    MailCheckDoneEvent() : QEvent(Kind) {}
};

// The background unread-mail checker: a pass over every stored mailbox, then a pause, for as
// long as it runs. It reads the settings store and talks to the IMAP server on its own
// thread and reaches the GUI only through events posted to the receiver.
class MailChecker : public QThread
{
    Q_OBJECT

public:
    static constexpr int PauseMs = 300 * 1000;

    explicit MailChecker(QObject* receiver, const QString& address = QStringLiteral(TAVLIN_IMAP_HOST),
                         quint16 port = TAVLIN_IMAP_PORT, QObject* parent = nullptr);
    ~MailChecker() override;

    // Set before start(): the certificate authorities trusted for STARTTLS (default: the
    // system's) and the limit on each connection, reply and write.
    void setCaCertificates(const QList<QSslCertificate>& certificates);
    void setTimeout(int ms);

    // Asks the thread to end, interrupting its network wait or its pause, and waits for it.
    // It can be started again afterwards, beginning with a fresh pass.
    void stop();

    // One mailbox's unread count, 0 when the check fails; blocks the calling thread.
    int checkMailbox(const QString& login, const QString& password);

protected:
    void run() override;

private:
    bool pass();
    bool pause();
    bool stopping() const { return m_stopping.load(); }

    QObject* m_receiver;
    QString m_address;
    quint16 m_port;
    QList<QSslCertificate> m_caCertificates;
    int m_timeoutMs = 30000;

    std::atomic<bool> m_stopping{false};
    // Only for the interruptible pause; the settings and the network are never under it.
    QMutex m_pauseMutex;
    QWaitCondition m_wake;
};
