/*
 * Serves a small IMAP dialogue on the loopback interface. ImapSim accepts connections and gives
 * each socket a Connection, which keeps its own copy of the mailbox table as it stood at accept
 * time. Connection buffers incoming bytes and cuts them into lines, then tokenizes each line. When
 * a line announces a literal, it waits for exactly that many bytes and appends them as the next
 * token before reading on. A finished command goes to execute, which dispatches on the upper-cased
 * verb. SELECT needs an earlier LOGIN and SEARCH an earlier SELECT; commands out of that order get
 * a tagged BAD.
 */
#include "imapsim.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

// Splits a command line into atoms and quoted strings; a trailing "{n}" or "{n+}" announces a
// literal of n bytes (size in `literal`, -1 when none; `plus` when no continuation is wanted).
bool tokenize(const QByteArray& line, QByteArrayList& tokens, int& literal, bool& plus)
{
    // The caller keeps tokens across lines, so this function only appends to them and never clears
    // them.
    literal = -1;
    int i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
        } else if (line[i] == '"') {
            QByteArray token;
            // Inside quotes a backslash makes the next byte literal, so an escaped quote or
            // backslash neither ends nor alters the string.
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                token += line[i];
            }
            // The line ended before a closing quote, which is a syntax error.
            if (i >= line.size())
                return false;
            tokens << token;
            ++i;
        } else if (line[i] == '{' && line.endsWith('}')) {
            QByteArray size = line.mid(i + 1, line.size() - i - 2);
            plus = size.endsWith('+');
            if (plus)
                size.chop(1);
            bool ok = false;
            literal = size.toInt(&ok);
            // The function returns here, so nothing after the brace is tokenized. A size that is
            // not a number, or is outside 0..65535, fails the line.
            return ok && literal >= 0 && literal < 65536;
        } else {
            // An atom runs to the next blank or to the end of the line.
            const int end = line.indexOf(' ', i);
            tokens << line.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? int(line.size()) : end;
        }
    }
    return true;
}

// One client session. It is a QObject child of its socket, so it is destroyed when the socket is
// deleted after disconnecting.
class Connection : public QObject
{
public:
    Connection(QTcpSocket* socket, const QHash<QByteArray, ImapSim::Mailbox>& mailboxes)
        : QObject(socket), m_socket(socket), m_mailboxes(mailboxes)
    {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::readCommands);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The greeting goes out as soon as the session is set up, before any command is read.
        send("* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] tavlin-sim IMAP ready");
    }

private:
    void send(const QByteArray& line) { m_socket->write(line + "\r\n"); }

    void readCommands()
    {
        // Bytes accumulate across readyRead signals, because a command or a literal may arrive
        // split over several reads.
        m_buffer += m_socket->readAll();
        for (;;) {
            // A pending literal is taken before any line is parsed, counted in exact bytes. After
            // "{7}", the next 7 bytes, CR and LF included, become one token, and the rest of the
            // command line follows them.
            if (m_literal >= 0) {
                if (m_buffer.size() < m_literal)
                    return;
                m_tokens << m_buffer.left(m_literal);
                m_buffer.remove(0, m_literal);
                m_literal = -1;
                continue;
            }
            const int end = m_buffer.indexOf('\n');
            if (end < 0) {
                // If more than 64 KiB arrive without a newline, the client is cut off, which
                // bounds the buffer.
                if (m_buffer.size() > 65536)
                    m_socket->abort();
                return;
            }
            QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            bool plus = false;
            // A failed line drops every token gathered so far for this command, literals included.
            if (!tokenize(line, m_tokens, m_literal, plus)) {
                m_tokens.clear();
                send("* BAD Syntax error");
                continue;
            }
            // The command goes on after the literal, so its tokens stay in m_tokens. The "{n+}"
            // form asks for no continuation request.
            if (m_literal >= 0) {
                if (!plus)
                    send("+ Ready for literal data");
                continue;
            }
            // Empties m_tokens for the next command before execute runs.
            const QByteArrayList tokens = std::exchange(m_tokens, {});
            // A blank line yields no tokens and is ignored.
            if (!tokens.isEmpty())
                execute(tokens);
        }
    }

    void execute(const QByteArrayList& tokens)
    {
        // A tag with no verb makes value(1) empty, which lands in the BAD branch.
        const QByteArray& tag = tokens[0];
        const QByteArray verb = tokens.value(1).toUpper();
        const QByteArrayList args = tokens.mid(2);
        // Argument counts and session state are part of each condition. A LOGIN with three
        // arguments, or a SELECT before LOGIN, therefore falls through to BAD.
        if (verb == "CAPABILITY") {
            send("* CAPABILITY IMAP4rev1 AUTH=PLAIN");
            send(tag + " OK CAPABILITY completed");
        } else if (verb == "NOOP") {
            send(tag + " OK NOOP completed");
        } else if (verb == "LOGIN" && args.size() == 2) {
            login(tag, args[0], args[1]);
        } else if ((verb == "SELECT" || verb == "EXAMINE") && args.size() == 1 && !m_login.isEmpty()) {
            select(tag, args[0]);
        } else if (verb == "SEARCH" && m_selected) {
            // The criteria are joined and upper-cased, so "unseen" matches as well.
            search(tag, args.join(' ').toUpper());
        } else if (verb == "LOGOUT") {
            send("* BYE tavlin-sim logging out");
            send(tag + " OK LOGOUT completed");
            // The replies are written first; disconnectFromHost lets pending bytes go out before
            // closing.
            m_socket->disconnectFromHost();
        } else {
            send(tag + " BAD Unknown command or wrong state");
        }
    }

    void login(const QByteArray& tag, const QByteArray& login, const QByteArray& password)
    {
        // The login is looked up case-sensitively. A missing login and a wrong password get the
        // same NO.
        const auto found = m_mailboxes.constFind(login);
        if (found == m_mailboxes.constEnd() || found->password != password) {
            send(tag + " NO [AUTHENTICATIONFAILED] Authentication failed.");
            return;
        }
        m_login = login;
        send(tag + " OK [CAPABILITY IMAP4rev1] Logged in");
    }

    void select(const QByteArray& tag, const QByteArray& mailbox)
    {
        // Only INBOX exists, in any letter case. EXAMINE takes the same path, so it also reports
        // READ-WRITE.
        if (mailbox.toUpper() != "INBOX") {
            send(tag + " NO Mailbox doesn't exist: " + mailbox);
            return;
        }
        // m_login is non-empty here, because execute only calls select after a successful LOGIN.
        const ImapSim::Mailbox& box = m_mailboxes[m_login];
        m_selected = true;
        send("* FLAGS (\\Answered \\Flagged \\Deleted \\Seen \\Draft)");
        // Sequence numbers then run from 1 to messages.
        send("* " + QByteArray::number(box.messages) + " EXISTS");
        send("* 0 RECENT");
        send("* OK [UIDVALIDITY 1] UIDs valid");
        send(tag + " OK [READ-WRITE] Select completed.");
    }

    void search(const QByteArray& tag, const QByteArray& criteria)
    {
        const ImapSim::Mailbox& box = m_mailboxes[m_login];
        int first = 1;
        // Unread messages are the last ones, so UNSEEN is a tail range. With 12 messages and 3
        // unread, first is 10 and the reply is "* SEARCH 10 11 12".
        if (criteria == "UNSEEN")
            first = box.messages - box.unread + 1;
        else if (criteria != "ALL") {
            send(tag + " BAD Only UNSEEN and ALL are known here");
            return;
        }
        QByteArray numbers;
        // With no unread mail, first is messages + 1, the loop adds nothing and the reply is a
        // bare "* SEARCH".
        for (int n = first; n <= box.messages; ++n)
            numbers += ' ' + QByteArray::number(n);
        send("* SEARCH" + numbers);
        send(tag + " OK Search completed.");
    }

    QTcpSocket* m_socket;
    // A copy taken at accept time, so mailboxes set afterwards reach only later connections.
    const QHash<QByteArray, ImapSim::Mailbox> m_mailboxes;
    QByteArray m_buffer;
    QByteArrayList m_tokens;
    // Bytes still expected for the current literal, -1 when none.
    int m_literal = -1;
    // Empty until a LOGIN succeeds; it gates SELECT.
    QByteArray m_login;
    bool m_selected = false;
};

} // namespace

ImapSim::ImapSim(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ImapSim::accept);
}

void ImapSim::addDemoMailboxes()
{
    // All three share one password. "demo" holds 12 messages with 3 unread, "vide" holds 5 with
    // none unread, and "ancien" holds 8 with 2 unread.
    setMailbox("demo", {"freebox", 12, 3});
    setMailbox("vide", {"freebox", 5, 0});
    setMailbox("ancien", {"freebox", 8, 2});
}

void ImapSim::setMailbox(const QByteArray& login, const Mailbox& mailbox)
{
    // insert replaces any mailbox already stored under this login.
    m_mailboxes.insert(login, mailbox);
}

bool ImapSim::listen(quint16 port)
{
    // Listens on loopback only. Port 0 lets the system pick, and port() reads the result back.
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 ImapSim::port() const
{
    return m_server.serverPort();
}

void ImapSim::accept()
{
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QTcpSocket* socket = m_server.nextPendingConnection())
        new Connection(socket, m_mailboxes);
}

#include "moc_imapsim.cpp"
