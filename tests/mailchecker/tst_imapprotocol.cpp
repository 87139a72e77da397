/*
 * Table-driven tests of the IMAP protocol helpers, run without a socket: quoting and the literal
 * test, splitting a command into the pieces to send, the reader that rebuilds responses from
 * arbitrary chunks, and the parsing of one response into tag, status, capabilities and search
 * count. Each `_data` function adds named rows of inputs and expected results, and its partner
 * fetches the columns and compares them with what the `Imap` functions return. Rows share no
 * state.
 */
#include "mail/imapprotocol.h"
#include "mailcheckertest.h"

#include <QTest>

using Imap::Status;

void MailCheckerTest::quoting_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("quoted");
    QTest::addColumn<bool>("literal");

    QTest::newRow("plain") << QByteArray("demo") << QByteArray("\"demo\"") << false;
    QTest::newRow("empty") << QByteArray() << QByteArray("\"\"") << false;
    QTest::newRow("space, quote, backslash")
        << QByteArray("a b\"c\\d") << QByteArray("\"a b\\\"c\\\\d\"") << false;
    // The quote inside the value is escaped, so the server sees one string argument and no second
    // tagged command.
    QTest::newRow("command injection stays one string")
        << QByteArray("x\" a002 DELETE INBOX") << QByteArray("\"x\\\" a002 DELETE INBOX\"") << false;
    // Line feed, carriage return and 8-bit bytes make `needsLiteral` true, while `quoted` still
    // only wraps them in quotes.
    QTest::newRow("line feed") << QByteArray("a\nb") << QByteArray("\"a\nb\"") << true;
    QTest::newRow("carriage return") << QByteArray("a\rb") << QByteArray("\"a\rb\"") << true;
    QTest::newRow("8-bit") << QByteArray("m\xc3\xb6t") << QByteArray("\"m\xc3\xb6t\"") << true;
}

void MailCheckerTest::quoting()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, quoted);
    QFETCH(bool, literal);
    QCOMPARE(Imap::quoted(value), quoted);
    QCOMPARE(Imap::needsLiteral(value), literal);
}

void MailCheckerTest::commandPieces_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArrayList>("pieces");

    // With no arguments, the verb and the tag are joined into a single piece ending in CR LF.
    QTest::newRow("no arguments") << QByteArray("SELECT INBOX") << QByteArrayList()
                                  << QByteArrayList{"a002 SELECT INBOX\r\n"};
    QTest::newRow("quoted login") << QByteArray("LOGIN") << QByteArrayList{"demo", "free box"}
                                  << QByteArrayList{"a002 LOGIN \"demo\" \"free box\"\r\n"};
    // The password is 5 bytes (p, two bytes for the umlaut, s, s), hence `{5}`: a piece ends at
    // each literal announcement, and the next begins with the literal's bytes.
    QTest::newRow("literal password") << QByteArray("LOGIN") << QByteArrayList{"demo", "p\xc3\xa4ss"}
                                      << QByteArrayList{"a002 LOGIN \"demo\" {5}\r\n", "p\xc3\xa4ss\r\n"};
    // "d\ne" is 3 bytes and "p\r" is 2, so the middle piece carries the first literal followed by
    // the second announcement.
    QTest::newRow("two literals") << QByteArray("LOGIN") << QByteArrayList{"d\ne", "p\r"}
                                  << QByteArrayList{"a002 LOGIN {3}\r\n", "d\ne {2}\r\n", "p\r\r\n"};
}

void MailCheckerTest::commandPieces()
{
    QFETCH(QByteArray, verb);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArrayList, pieces);
    QCOMPARE(Imap::command("a002", verb, arguments), pieces);
}

void MailCheckerTest::responseReader_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArrayList>("responses");

    // A bare LF also ends a response, and the line end is not part of it.
    QTest::newRow("CR LF and bare LF")
        << QByteArrayList{"* OK hi\r\na001 OK done\n"} << QByteArrayList{"* OK hi", "a001 OK done"};
    QTest::newRow("split anywhere") << QByteArrayList{"* SEA", "RCH 1 2", "\r", "\na001 O", "K\r\n"}
                                    << QByteArrayList{"* SEARCH 1 2", "a001 OK"};
    // A tail without a line end is held back, not returned.
    QTest::newRow("incomplete tail kept")
        << QByteArrayList{"* 3 EXISTS\r\n* 0 REC"} << QByteArrayList{"* 3 EXISTS"};
    // `{7}` covers "ab\r\ncd)", which is a, b, CR, LF, c, d and ")": the line feed inside the
    // literal does not end the response, and the response is joined back whole.
    QTest::newRow("literal holding a line feed")
        << QByteArrayList{"* 1 FETCH (BODY[] {7}\r\n", "ab\r\ncd)", " x)\r\na1 OK\r\n"}
        << QByteArrayList{"* 1 FETCH (BODY[] {7}\r\nab\r\ncd) x)", "a1 OK"};
    // A literal needs a digit count, so `{x}` and `{}` are plain text.
    QTest::newRow("braces that are no literal")
        << QByteArrayList{"* OK {x}\r\n* OK {}\r\n"} << QByteArrayList{"* OK {x}", "* OK {}"};
}

void MailCheckerTest::responseReader()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArrayList, responses);
    Imap::ResponseReader reader;
    QByteArrayList got;
    QByteArray response;
    // Every complete response is drained after each chunk, so the split points exercise the
    // reader's buffering.
    for (const QByteArray& chunk : chunks) {
        reader.feed(chunk);
        while (reader.next(response))
            got << response;
    }
    QCOMPARE(got, responses);
    // Ordinary input must never set the overflow flag.
    QVERIFY(!reader.overflowed());
}

void MailCheckerTest::responseReaderRefusesEndlessResponse()
{
    Imap::ResponseReader reader;
    QByteArray response;
    // One byte more than `MaxResponse` with no line end gives no response and sets `overflowed`.
    reader.feed(QByteArray(Imap::ResponseReader::MaxResponse + 1, 'x'));
    QVERIFY(!reader.next(response));
    QVERIFY(reader.overflowed());

    Imap::ResponseReader literal;
    // Only the header is fed, yet it is refused: the announced literal length alone is enough to
    // overflow.
    literal.feed("* 1 FETCH (BODY[] {99999999}\r\n");
    QVERIFY(!literal.next(response));
    QVERIFY(literal.overflowed());
}

void MailCheckerTest::responseMeaning_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArrayList>("capabilities");
    QTest::addColumn<int>("searchCount");

    // `None` is the status of untagged data and continuations, which carry no completion status.
    const int none = int(Status::None);
    QTest::newRow("greeting with capabilities")
        << QByteArray("* OK [CAPABILITY IMAP4rev1 STARTTLS LOGINDISABLED] ready") << QByteArray("*")
        << int(Status::Ok) << QByteArrayList{"IMAP4REV1", "STARTTLS", "LOGINDISABLED"} << -1;
    QTest::newRow("capability response") << QByteArray("* CAPABILITY IMAP4rev1 starttls") << QByteArray("*")
                                         << none << QByteArrayList{"IMAP4REV1", "STARTTLS"} << -1;
    // The status is taken from the word after the tag, so the "OK" later in the text has no
    // effect.
    QTest::newRow("refusal saying LOOK") << QByteArray("a001 NO [AUTHENTICATIONFAILED] LOOK OK?")
                                         << QByteArray("a001") << int(Status::No) << QByteArrayList() << -1;
    QTest::newRow("lower-case status")
        << QByteArray("a003 ok done") << QByteArray("a003") << int(Status::Ok) << QByteArrayList() << -1;
    QTest::newRow("bye") << QByteArray("* BYE shutting down") << QByteArray("*") << int(Status::Bye)
                         << QByteArrayList() << -1;
    QTest::newRow("continuation") << QByteArray("+ OK go on") << QByteArray("+") << none << QByteArrayList()
                                  << -1;
    // `searchCount` is -1 for any response that is not SEARCH, and 0 for an empty or blank-ended
    // list.
    QTest::newRow("search, none") << QByteArray("* SEARCH") << QByteArray("*") << none << QByteArrayList()
                                  << 0;
    QTest::newRow("search, trailing blank")
        << QByteArray("* SEARCH ") << QByteArray("*") << none << QByteArrayList() << 0;
    // The double space counts nothing extra: three numbers give 3.
    QTest::newRow("search, three") << QByteArray("* SEARCH 4  9 12") << QByteArray("*") << none
                                   << QByteArrayList() << 3;
    QTest::newRow("searching is not search")
        << QByteArray("* SEARCHING 1") << QByteArray("*") << none << QByteArrayList() << -1;
    QTest::newRow("tagged search completion") << QByteArray("a003 OK SEARCH done") << QByteArray("a003")
                                              << int(Status::Ok) << QByteArrayList() << -1;
}

void MailCheckerTest::responseMeaning()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, tag);
    QFETCH(int, status);
    QFETCH(QByteArrayList, capabilities);
    QFETCH(int, searchCount);
    const Imap::Response response = Imap::parse(line);
    QCOMPARE(response.tag, tag);
    QCOMPARE(int(response.status), status);
    // The capabilities are compared as a set, so their order does not matter.
    const QSet<QByteArray> expected(capabilities.cbegin(), capabilities.cend());
    QCOMPARE(Imap::capabilities(response), expected);
    QCOMPARE(Imap::searchCount(response), searchCount);
}
