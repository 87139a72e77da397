#include "mail/imapprotocol.h"
#include "mail/mailheaders.h"
#include "mailcheckertest.h"

#include <QTest>

using IntList = QList<int>;

void MailCheckerTest::headerDecoding_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QByteArray("Facture") << QStringLiteral("Facture");
    QTest::newRow("Q, UTF-8") << QByteArray("=?UTF-8?Q?Facture_de_d=C3=A9cembre?=")
                              << QStringLiteral("Facture de décembre");
    QTest::newRow("B, UTF-8") << QByteArray("=?utf-8?B?RmFjdHVyZSBkZSBkw6ljZW1icmU=?=")
                              << QStringLiteral("Facture de décembre");
    QTest::newRow("q in lower case, ISO-8859-1")
        << QByteArray("=?iso-8859-1?q?r=E9sum=E9?=") << QStringLiteral("résumé");
    QTest::newRow("ISO-8859-15 euro") << QByteArray("=?ISO-8859-15?Q?10_=A4?=") << QStringLiteral("10 €");
    QTest::newRow("Windows-1252 quotes and euro")
        << QByteArray("=?windows-1252?Q?=93prix=94_=80?=") << QStringLiteral("“prix” €");
    QTest::newRow("language after the charset")
        << QByteArray("=?UTF-8*fr?Q?=C3=A9t=C3=A9?=") << QStringLiteral("été");
    QTest::newRow("blanks between encoded words dropped")
        << QByteArray("=?UTF-8?Q?Bon?= \t =?UTF-8?Q?jour?=") << QStringLiteral("Bonjour");
    QTest::newRow("text between encoded words kept")
        << QByteArray("=?UTF-8?Q?Re:?= suite =?UTF-8?Q?=C3=A0_venir?=")
        << QStringLiteral("Re: suite à venir");
    QTest::newRow("folded") << QByteArray("Une ligne\r\n\tpliée en deux")
                            << QStringLiteral("Une ligne pliée en deux");
    QTest::newRow("folded between encoded words")
        << QByteArray("=?UTF-8?Q?d=C3=A9?=\r\n =?UTF-8?Q?cembre?=") << QStringLiteral("décembre");
    QTest::newRow("unknown charset as it is")
        << QByteArray("=?KOI8-R?B?8NLJ18XU?=") << QStringLiteral("=?KOI8-R?B?8NLJ18XU?=");
    QTest::newRow("unknown encoding as it is")
        << QByteArray("=?UTF-8?X?abc?=") << QStringLiteral("=?UTF-8?X?abc?=");
    QTest::newRow("bad base64 as it is") << QByteArray("=?UTF-8?B?*?=") << QStringLiteral("=?UTF-8?B?*?=");
    QTest::newRow("bad hex as it is") << QByteArray("=?UTF-8?Q?a=ZZ?=") << QStringLiteral("=?UTF-8?Q?a=ZZ?=");
    QTest::newRow("cut short") << QByteArray("=?UTF-8?Q?abc") << QStringLiteral("=?UTF-8?Q?abc");
    QTest::newRow("raw UTF-8") << QByteArray("d\xc3\xa9j\xc3\xa0") << QStringLiteral("déjà");
    QTest::newRow("raw Latin-1") << QByteArray("d\xe9j\xe0") << QStringLiteral("déjà");
    QTest::newRow("controls become blanks") << QByteArray("=?UTF-8?Q?a=00b=0Dc?=") << QStringLiteral("a b c");
    QTest::newRow("empty") << QByteArray() << QString();
}

void MailCheckerTest::headerDecoding()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    QCOMPARE(MailHeaders::decode(value), text);
}

void MailCheckerTest::headerSender_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QString>("sender");

    QTest::newRow("name and address")
        << QByteArray("Jean Martin <jean.martin@example.org>") << QStringLiteral("Jean Martin");
    QTest::newRow("encoded name") << QByteArray("=?UTF-8?Q?Ren=C3=A9e_L=C3=A9vy?= <renee@example.org>")
                                  << QStringLiteral("Renée Lévy");
    QTest::newRow("quoted name with a bracket") << QByteArray("\"Martin, Jean <ventes>\" <jean@example.org>")
                                                << QStringLiteral("Martin, Jean <ventes>");
    QTest::newRow("quoted name with escapes")
        << QByteArray("\"Le \\\"chef\\\"\" <chef@example.org>") << QStringLiteral("Le \"chef\"");
    QTest::newRow("address alone") << QByteArray("jean@example.org") << QStringLiteral("jean@example.org");
    QTest::newRow("address in brackets")
        << QByteArray("<jean@example.org>") << QStringLiteral("jean@example.org");
    QTest::newRow("empty quoted name")
        << QByteArray("\"\" <jean@example.org>") << QStringLiteral("jean@example.org");
}

void MailCheckerTest::headerSender()
{
    QFETCH(QByteArray, from);
    QFETCH(QString, sender);
    QCOMPARE(MailHeaders::sender(from), sender);
}

void MailCheckerTest::headerSummary_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("summary");

    QTest::newRow("sender and subject") << QByteArray("From: Jean Martin <jean@example.org>\r\nSubject: "
                                                      "=?UTF-8?Q?Facture_de_d=C3=A9cembre?=\r\n\r\n")
                                        << QStringLiteral("Jean Martin — Facture de décembre");
    QTest::newRow("names in any case, any order, folded")
        << QByteArray("subject: Une ligne\r\n pliée\r\nFROM: Jean <jean@example.org>\r\n\r\n")
        << QStringLiteral("Jean — Une ligne pliée");
    QTest::newRow("no subject") << QByteArray("From: Jean <jean@example.org>\r\n\r\n")
                                << QStringLiteral("Jean");
    QTest::newRow("empty subject") << QByteArray("From: Jean <j@x.org>\r\nSubject: \r\n\r\n")
                                   << QStringLiteral("Jean");
    QTest::newRow("no sender") << QByteArray("Subject: Bonjour\r\n\r\n") << QStringLiteral("Bonjour");
    QTest::newRow("nothing") << QByteArray("\r\n") << QString();
    QTest::newRow("a field that only starts like one")
        << QByteArray("X-From: pirate\r\nFrom: Jean <j@x.org>\r\n\r\n") << QStringLiteral("Jean");
    QTest::newRow("each part cut at 80 characters")
        << QByteArray("From: " + QByteArray(100, 'n') + " <j@x.org>\r\nSubject: " + QByteArray(90, 's') +
                      "\r\n")
        << QString(80, QLatin1Char('n')) + QStringLiteral(" — ") + QString(80, QLatin1Char('s'));
    // 79 letters then a character outside the basic plane: not cut in its middle.
    QTest::newRow("cut before a broken character")
        << QByteArray("Subject: " + QByteArray(79, 'a') + "\xf0\x9f\x93\xa7 suite\r\n")
        << QString(79, QLatin1Char('a'));
    QTest::newRow("markup stays text here")
        << QByteArray("Subject: <b>gras</b> & co\r\n") << QStringLiteral("<b>gras</b> & co");
    QTest::newRow("fields past the bound not read")
        << QByteArray("Subject: " + QByteArray(MailHeaders::MaxFieldsBytes, ' ') +
                      "x\r\nFrom: Jean <j@x.org>\r\n")
        << QString();
}

void MailCheckerTest::headerSummary()
{
    QFETCH(QByteArray, fields);
    QFETCH(QString, summary);
    QCOMPARE(MailHeaders::summary(fields), summary);
}

void MailCheckerTest::fetchedHeaders_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("understood");
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("fields");

    QTest::newRow("literal")
        << QByteArray("* 12 FETCH (BODY[HEADER.FIELDS (FROM SUBJECT)] {22}\r\nSubject: hi\r\nFrom: a\r\n)")
        << true << 12 << QByteArray("Subject: hi\r\nFrom: a\r\n");
    QTest::newRow("literal after other items, lower case")
        << QByteArray("* 3 fetch (UID 7 body[header.fields (from subject)] {4}\r\nab\r\n)") << true << 3
        << QByteArray("ab\r\n");
    QTest::newRow("quoted") << QByteArray(
                                   "* 5 FETCH (BODY[HEADER.FIELDS (FROM SUBJECT)] \"Subject: \\\"x\\\"\")")
                            << true << 5 << QByteArray("Subject: \"x\"");
    QTest::newRow("nil") << QByteArray("* 5 FETCH (BODY[HEADER.FIELDS (FROM SUBJECT)] NIL)") << true << 5
                         << QByteArray();
    QTest::newRow("literal announcing more than came")
        << QByteArray("* 5 FETCH (BODY[HEADER.FIELDS (FROM SUBJECT)] {99}\r\nab)") << false << 5
        << QByteArray();
    QTest::newRow("flags only") << QByteArray("* 5 FETCH (FLAGS (\\Seen))") << false << 5 << QByteArray();
    QTest::newRow("not a fetch") << QByteArray("* 5 EXISTS") << false << 5 << QByteArray();
    QTest::newRow("tagged") << QByteArray("a1 OK FETCH done") << false << 0 << QByteArray();
}

void MailCheckerTest::fetchedHeaders()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, understood);
    QFETCH(int, number);
    QFETCH(QByteArray, fields);
    int gotNumber = 0;
    QByteArray gotFields;
    QCOMPARE(Imap::fetchedHeaders(Imap::parse(line), gotNumber, gotFields), understood);
    if (understood) {
        QCOMPARE(gotNumber, number);
        QCOMPARE(gotFields, fields);
    }
}

void MailCheckerTest::newMessages_data()
{
    QTest::addColumn<IntList>("before");
    QTest::addColumn<IntList>("now");
    QTest::addColumn<IntList>("fetched");
    QTest::addColumn<QByteArray>("verb");

    QTest::newRow("first count: the newest three")
        << IntList() << IntList{2, 5, 7, 9, 11} << IntList{7, 9, 11}
        << QByteArray("FETCH 7,9,11 (BODY.PEEK[HEADER.FIELDS (FROM SUBJECT)])");
    QTest::newRow("one arrived") << IntList{2, 5} << IntList{2, 5, 6} << IntList{6}
                                 << QByteArray("FETCH 6 (BODY.PEEK[HEADER.FIELDS (FROM SUBJECT)])");
    QTest::newRow("only read since") << IntList{2, 5, 6} << IntList{5} << IntList() << QByteArray();
    QTest::newRow("nothing unread") << IntList() << IntList() << IntList() << QByteArray();
}

void MailCheckerTest::newMessages()
{
    QFETCH(IntList, before);
    QFETCH(IntList, now);
    QFETCH(IntList, fetched);
    QFETCH(QByteArray, verb);
    const IntList fresh = Imap::newest(now, before, 3);
    QCOMPARE(fresh, fetched);
    QCOMPARE(Imap::fetchHeadersVerb(fresh), verb);
}

// The newest first; a message the server did not describe is left out.
void MailCheckerTest::newMailSummaries()
{
    const QList<Imap::Response> responses{
        Imap::parse("* 9 FETCH (BODY[HEADER.FIELDS (FROM SUBJECT)] {18}\r\nFrom: Zoé <z@x>\r\n)"),
        Imap::parse("* 8 FETCH (FLAGS (\\Seen))"),
        Imap::parse("* 4 FETCH (BODY[HEADER.FIELDS (FROM SUBJECT)] {14}\r\nSubject: old\r\n)"),
        Imap::parse("* 7 FETCH (BODY[HEADER.FIELDS (FROM SUBJECT)] {14}\r\nSubject: new\r\n)")};
    QCOMPARE(MailHeaders::summaries({7, 8, 9}, responses),
             (QStringList{QStringLiteral("Zoé"), QStringLiteral("new")}));
}
