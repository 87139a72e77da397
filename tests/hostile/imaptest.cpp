/*
 * Checks that hostile logins and passwords reach an IMAP server as data only. A strict reader
 * turns the client's bytes into words, and StrictServer feeds it the bytes gathered through the
 * fake server's answer callback, records each command it reads and replies with a continuation, a
 * BAD or a tagged OK. imapCommand runs MailChecker on a worker thread against that server and
 * compares the five recorded commands word by word. imapLoginWithDovecot instead logs ImapSession
 * into the Dovecot harness the suite starts, and checks the outcome and the unread count.
 */
#include "hostile.h"
#include "tst_hostile.h"

#include "common/testsupport.h"
#include "mail/imapsession.h"
#include "mail/mailchecker.h"
#include "mailchecker/fakeimapserver.h"

#include <QThread>

namespace {

// A client command read the way a strict server reads it: atoms, quoted strings (only \" and
// \\ escaped, no CR, LF, NUL or 8-bit byte inside) and literals {n} of exactly n bytes.
struct Command
{
    // Quoted strings and literals land here decoded, so a value compares equal to the same bytes
    // whichever way it was sent.
    QByteArrayList words; // the tag, the verb's atoms, then each decoded string
    QString fault;
};

// NeedMore asks for more bytes. NeedContinuation means the bytes so far end on a literal header
// "{n}\r\n", and the client waits for "+" before sending its n bytes. Bad carries its reason in
// Command::fault.
enum class Read { Done, NeedMore, NeedContinuation, Bad };

// Only printable ASCII outside the listed specials counts as an atom byte, so a word such as
// "(BODY.PEEK[" is not one atom.
bool isAtomByte(char c)
{
    const auto byte = static_cast<uchar>(c);
    return byte > 0x20 && byte < 0x7f && !QByteArray("(){ %*\"\\]").contains(c);
}

// Called with `at` on the opening quote; on Done, `at` is just past the closing quote. For
// example, the bytes "a\"b" in quotes yield the word a"b. A backslash as the last byte returns
// NeedMore, because the byte it escapes may come in the next chunk.
Read readQuoted(const QByteArray& bytes, qsizetype& at, Command& command)
{
    QByteArray value;
    for (++at; at < bytes.size(); ++at) {
        const char c = bytes[at];
        const auto byte = static_cast<uchar>(c);
        if (c == '"') {
            ++at;
            command.words << value;
            return Read::Done;
        }
        if (c == '\\') {
            if (++at >= bytes.size())
                return Read::NeedMore;
            if (bytes[at] != '"' && bytes[at] != '\\') {
                command.fault = QStringLiteral("escape of a byte other than \" or \\");
                return Read::Bad;
            }
            value += bytes[at];
        } else if (byte == '\r' || byte == '\n' || byte == 0 || byte >= 0x80) {
            command.fault = QStringLiteral("raw byte %1 inside a quoted string").arg(byte);
            return Read::Bad;
        } else {
            value += c;
        }
    }
    return Read::NeedMore;
}

// Called with `at` on "{". The size is the text up to "}\r\n", so "{5}" gives 5, while "{5+}" does
// not parse and is Bad. If nothing follows the header, the client is waiting for a continuation.
// Otherwise exactly `size` bytes are taken and `at` moves past them.
Read readLiteral(const QByteArray& bytes, qsizetype& at, Command& command)
{
    const qsizetype close = bytes.indexOf("}\r\n", at);
    if (close < 0)
        return Read::NeedMore;
    bool ok = false;
    const qsizetype size = bytes.mid(at + 1, close - at - 1).toLongLong(&ok);
    if (!ok || size < 0) {
        command.fault = QStringLiteral("bad literal size");
        return Read::Bad;
    }
    const qsizetype start = close + 3;
    if (start == bytes.size())
        return Read::NeedContinuation;
    if (bytes.size() < start + size)
        return Read::NeedMore;
    command.words << bytes.mid(start, size);
    at = start + size;
    return Read::Done;
}

// Restarts from byte 0 on every call, so a command split over several chunks is read again whole
// once more bytes arrive. `used` is set only on Done, to the length through the closing CRLF.
Read readCommand(const QByteArray& bytes, Command& command, qsizetype& used)
{
    command = Command();
    qsizetype at = 0;
    for (;;) {
        if (at >= bytes.size())
            return Read::NeedMore;
        Read read = Read::Done;
        if (bytes[at] == '"') {
            read = readQuoted(bytes, at, command);
        } else if (bytes[at] == '{') {
            read = readLiteral(bytes, at, command);
        } else {
            const qsizetype start = at;
            while (at < bytes.size() && isAtomByte(bytes[at]))
                ++at;
            // A byte that opens no word, such as "(" or a second blank in a row, makes the command
            // Bad.
            if (at == start) {
                command.fault = QStringLiteral("unexpected byte %1").arg(static_cast<uchar>(bytes[at]));
                return Read::Bad;
            }
            command.words << bytes.mid(start, at - start);
        }
        if (read != Read::Done)
            return read;
        if (bytes.mid(at, 2) == "\r\n") {
            used = at + 2;
            return Read::Done;
        }
        // A single byte left after a word may be the CR of a CRLF still on its way, so the reader
        // waits rather than calling it Bad.
        if (at + 1 >= bytes.size())
            return Read::NeedMore;
        if (bytes[at] != ' ') {
            command.fault = QStringLiteral("no blank between arguments");
            return Read::Bad;
        }
        ++at;
    }
}

// Answers like a server that takes any login and holds four unseen messages.
struct StrictServer
{
    FakeImapServer server;
    // Every command read, Bad ones included, in the order they arrived; the test reads this list
    // after the worker ends.
    QList<Command> commands;
    // Bytes received that do not yet form a complete command.
    QByteArray pending;

    StrictServer()
    {
        server.greeting = "* OK [CAPABILITY IMAP4rev1] ready\r\n";
        server.answer = [this](const QByteArray& line) { return answer(line); };
    }

    QByteArray answer(const QByteArray& line)
    {
        pending += line;
        QByteArray reply;
        Command command;
        qsizetype used = 0;
        // The checker's own FETCH of who wrote carries no value of the user's: taken word by word.
        const QByteArrayList blankWords = pending.trimmed().split(' ');
        // That FETCH holds "(" and "[", which the atom reader would reject, so it is split at
        // blanks instead. The check fires only on a complete line whose second word is FETCH,
        // which a LOGIN never is.
        if (pending.endsWith("\r\n") && blankWords.value(1) == "FETCH") {
            command.words = blankWords;
            commands << command;
            pending.clear();
            return blankWords.value(0) + " OK done\r\n";
        }
        switch (readCommand(pending, command, used)) {
        case Read::NeedMore:
            // An empty reply sends nothing while the command is still incomplete.
            return reply;
        case Read::NeedContinuation:
            return "+ go on\r\n";
        case Read::Bad:
            commands << command;
            // The rest of a Bad command is dropped, so the next bytes start a fresh command.
            pending.clear();
            return "* BAD " + command.fault.toLatin1() + "\r\n";
        case Read::Done:
            break;
        }
        commands << command;
        // Only the bytes consumed are removed; anything after them stays for the next call.
        pending.remove(0, used);
        const QByteArray tag = command.words.value(0);
        // Four unseen messages, numbered 1 to 4; the test's expected count of 4 comes from this
        // reply.
        if (command.words.value(1) == "SEARCH")
            reply += "* SEARCH 1 2 3 4\r\n";
        if (command.words.value(1) == "LOGOUT")
            reply += "* BYE\r\n";
        return reply + tag + " OK done\r\n";
    }
};

} // namespace

void HostileTest::imapCommand_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    // Each hostile value is tried once as the password with a fixed login, and once as the login
    // with a fixed password, so both arguments of LOGIN are covered.
    for (const Hostile::Value& value : Hostile::values()) {
        QTest::newRow(qPrintable(QStringLiteral("password: ") + value.name))
            << QStringLiteral("demo") << value.text;
        QTest::newRow(qPrintable(QStringLiteral("login: ") + value.name))
            << value.text << QStringLiteral("freebox");
    }
}

// What the server reads is exactly one LOGIN carrying the two values, then the checker's own
// commands: nothing a value holds starts a command of its own.
void HostileTest::imapCommand()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    StrictServer imap;
    MailChecker checker(QStringLiteral("127.0.0.1"), imap.server.port());
    checker.setTimeout(10000);
    // Stays -1 until the worker writes it, so a checker that never returns fails the final count
    // comparison.
    int count = -1;
    // checkMailbox blocks, so it runs on its own thread while qWaitFor keeps processing the main
    // thread's events.
    std::unique_ptr<QThread> worker(
        QThread::create([&] { count = checker.checkMailbox(login, password).unread; }));
    worker->start();
    QVERIFY(QTest::qWaitFor([&] { return worker->isFinished(); }, 20000));

    // The logout may still be on its way when the checker closes.
    const bool allRead = QTest::qWaitFor([&] { return imap.commands.size() >= 5; }, 5000);
    QList<QByteArrayList> words;
    for (const Command& command : std::as_const(imap.commands)) {
        // Faults are checked before the count, so a Bad command reports its reason instead of only
        // a wrong number of commands.
        QVERIFY2(command.fault.isEmpty(), qPrintable(command.fault));
        words << command.words;
    }
    QVERIFY(allRead);
    QCOMPARE(words.size(), 5);
    // The two values must arrive as their UTF-8 bytes, whether the checker sent them quoted or as
    // literals.
    QCOMPARE(words.value(0), (QByteArrayList{"a001", "LOGIN", login.toUtf8(), password.toUtf8()}));
    QCOMPARE(words.value(1), (QByteArrayList{"a002", "EXAMINE", "INBOX"}));
    QCOMPARE(words.value(2), (QByteArrayList{"a003", "SEARCH", "UNSEEN"}));
    QCOMPARE(words.value(3),
             (QByteArrayList{"a004", "FETCH", "2,3,4", "(BODY.PEEK[HEADER.FIELDS", "(FROM", "SUBJECT)])"}));
    QCOMPARE(words.value(4), (QByteArrayList{"a005", "LOGOUT"}));
    QCOMPARE(count, 4);
}

void HostileTest::imapLoginWithDovecot_data()
{
    QTest::addColumn<QByteArray>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("unread");
    // The outcome enum is stored as int because the columns are int.
    const int counted = int(ImapSession::Outcome::Counted);
    const int refused = int(ImapSession::Outcome::LoginRefused);
    // Logins and unread counts match the users that initTestCase gives the Dovecot harness: quotes
    // 1, markup 2, wide 3, path 1.
    QTest::newRow("quotes, backslash, ampersand")
        << QByteArray("quotes") << QStringLiteral("pa&ss=w\"o\\rd'") << counted << 1;
    QTest::newRow("markup, percent, hash, plus, blank")
        << QByteArray("markup") << QStringLiteral("<b>100%25 #+x</b>") << counted << 2;
    QTest::newRow("8-bit and outside Latin-1, as a literal")
        << QByteArray("wide") << QStringLiteral("café€日本😀") << counted << 3;
    QTest::newRow("dot dot slash") << QByteArray("path") << QStringLiteral("../../etc/passwd") << counted
                                   << 1;
    // One byte past a stored password must fail as a refused login, which shows the whole value
    // reached the server.
    QTest::newRow("the same bytes and one more are refused")
        << QByteArray("markup") << QStringLiteral("<b>100%25 #+x</b>x") << refused << 0;
    // If the CRLF ended the LOGIN, "a9 LOGOUT" would run as a command of its own; a plain refusal
    // shows it stayed inside the password.
    QTest::newRow("a line break cannot end the command early")
        << QByteArray("quotes") << QStringLiteral("pa&ss=w\"o\\rd'\r\na9 LOGOUT") << refused << 0;
}

// A real server takes the hostile passwords: those it stores log in, the others are refused
// as a wrong password, not as a broken command.
void HostileTest::imapLoginWithDovecot()
{
    QFETCH(QByteArray, login);
    QFETCH(QString, password);
    QFETCH(int, outcome);
    QFETCH(int, unread);
    // Fails with the harness's reason when Dovecot could not be started.
    QVERIFY2(m_dovecot, qPrintable(m_dovecotError));
    ImapSession::Options options;
    options.address = QStringLiteral("localhost");
    options.port = m_dovecot->port();
    options.timeoutMs = 10000;
    options.caCertificates = m_dovecot->caCertificates();
    ImapSession session(options);
    const ImapSession::Result result = session.unreadCount(login, password.toUtf8());
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.unread, unread);
}
