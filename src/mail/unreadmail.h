#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

// What the desktop shows of the mail checker's work: each mailbox's last outcome (a count or
// why it could not be counted, and when), and at the end of each pass the mailboxes with
// unread mail. The checker feeds it; the popup, the tray and the mail accounts window watch it.
class UnreadMail : public QObject
{
    Q_OBJECT

public:
    struct Mailbox
    {
        QString login;
        int unread = 0;
        QString failure; // empty when counted
        QDateTime checked;
        // Who wrote the newest messages that made the unseen set grow at this count, one
        // "sender — subject" line each; empty when it did not grow.
        QStringList newMail;
    };

    using QObject::QObject;

    // In the order of the last pass.
    QList<Mailbox> mailboxes() const { return m_mailboxes; }
    // The mailboxes with unread mail after the last pass, in account order.
    QList<QPair<QString, int>> unread() const;
    // "<login> : <reason>" for each mailbox whose last check failed, then "<login> :
    // reconnexion…" for each of the others whose watch is down.
    QStringList failures() const;
    // Empty when the mailbox was counted last time (or never checked).
    QString failureOf(const QString& login) const;

    // The "sender — subject" lines of the mailboxes whose unseen set grew at their last count.
    QHash<QString, QStringList> newMail() const;

    void record(const QString& login, int unread, const QString& failure, const QStringList& newMail = {});
    void finishPass();
    // A count between passes (from a mailbox watched with IDLE). Once a pass has given the whole
    // picture, a rise is announced like a pass; a fall (mail read elsewhere), or a count before
    // the first pass ended (which that pass announces), only updates what shows.
    void update(const QString& login, int unread, const QStringList& newMail = {});
    // A mailbox's watch is down for long (true), or back (false).
    void setReconnecting(const QString& login, bool down);
    // The checker was switched off: nothing is known any more.
    void clear();

signals:
    // At the end of each pass: the mailboxes with unread mail in it.
    void passFinished(const QList<QPair<QString, int>>& unread);
    // After a pass or a clear.
    void changed();

private:
    QList<Mailbox> m_mailboxes;
    QList<Mailbox> m_pass;
    QSet<QString> m_reconnecting;
    bool m_passed = false; // a pass ended since the start or the last clear
};
