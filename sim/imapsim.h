#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>

// The provider's IMAP server as far as the mail checker speaks to it: greeting, CAPABILITY,
// LOGIN (atoms, quoted strings and literals), SELECT/EXAMINE, SEARCH UNSEEN/ALL, NOOP and
// LOGOUT, on 127.0.0.1, without encryption.
class ImapSim : public QObject
{
    Q_OBJECT

public:
    struct Mailbox
    {
        QByteArray password;
        int messages = 0;
        int unread = 0; // the last `unread` messages are unseen
    };

    explicit ImapSim(QObject* parent = nullptr);

    // The demo mailboxes (password "freebox"): "demo" with unread mail, "vide" without;
    // the demo settings store "ancien" with a password the server refuses.
    void addDemoMailboxes();
    void setMailbox(const QByteArray& login, const Mailbox& mailbox);

    bool listen(quint16 port = 0);
    quint16 port() const;

private:
    void accept();

    QTcpServer m_server;
    QHash<QByteArray, Mailbox> m_mailboxes;
};
