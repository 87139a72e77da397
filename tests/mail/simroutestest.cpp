/*
 * Drives the provider simulator's route handler directly through answer(), and once through a real
 * socket. It checks that the creation and webmail pages it produces are ones the application's
 * readers understand. The creation rows pick mailbox names that lead the simulator to each kind of
 * reply, and MailboxCreation::readReply parses the result, so simulator and parser are tested
 * against each other. The webmail rows check the page shown after the login form is posted, and
 * that other methods and routes are refused.
 */
#include "tst_mail.h"

#include "base/buildconstants.h"
#include "mail/mailboxcreation.h"
#include "providersim.h"
#include "siteroutes.h"

#include <QTest>

using MailboxCreation::Reply;

namespace {
// A GET to the creation script on the build's mailbox host, with the given query and no body.
SimTarget creation(const QByteArray& query)
{
    return {TAVLIN_MAILBOX_HOST, "/freetelecom/adslmbox.pl", query, "GET", {}};
}

// A POST to the webmail's login redirect on any host, with the body as the form.
SimTarget webmailPost(const QByteArray& host, const QByteArray& body)
{
    return {host, "/horde/imp/redirect.php", {}, "POST", body};
}
} // namespace

// The simulator's creation server answers in the ways the dialog must read.
void MailTest::simCreation_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<Reply::Kind>("kind");
    QTest::addColumn<QString>("suggestion");

    // All rows share the account fields and a matching password pair, so only the mailbox name
    // decides the answer. In the last row, the account password does.
    const QByteArray account = "login=demo&passwd=freebox";
    const QByteArray boxes = "&boitepass=secret&boitepass2=secret";
    QTest::newRow("created") << account + "&boite=jean.neuf" + boxes << Reply::Kind::Created << "";
    // The rows expect the suggestion to be the name with 2007 appended, e.g. contact gives
    // contact2007.
    QTest::newRow("taken") << account + "&boite=contact" + boxes << Reply::Kind::Taken << "contact2007";
    QTest::newRow("both markers") << account + "&boite=doublon" + boxes << Reply::Kind::Taken
                                  << "doublon2007";
    QTest::newRow("no </B>") << account + "&boite=tronque" + boxes << Reply::Kind::Taken << "tronque2007";
    QTest::newRow("wrong account password")
        << "login=demo&passwd=faux&boite=jean.neuf" + boxes << Reply::Kind::Unrecognised << "";
}

void MailTest::simCreation()
{
    QFETCH(QByteArray, query);
    QFETCH(Reply::Kind, kind);
    QFETCH(QString, suggestion);
    const SimResponse response = answer(creation(query), "2.1");
    QCOMPARE(response.status, 200);
    // The answer is declared Latin-1, so the body is decoded with fromLatin1 before readReply.
    QCOMPARE(response.contentType, QByteArray("text/html; charset=iso-8859-1"));
    const Reply reply = MailboxCreation::readReply(QString::fromLatin1(response.body));
    QCOMPARE(reply.kind, kind);
    QCOMPARE(reply.suggestion, suggestion);
}

void MailTest::simWebmail_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");

    // The fields the launched login page posts after imapuser and pass, with the slash in folders
    // percent-encoded; actionID appears twice there too.
    const QByteArray rest =
        "&actionID=105&url=&mailbox=INBOX&server=imap&folders=INBOX%2F&new_lang=fr_FR&actionID=105";
    // The shown address is always on the build's mail domain, whichever host received the post.
    QTest::newRow("build host") << QByteArray(TAVLIN_WEBMAIL_HOST) << "imapuser=jean&pass=secret" + rest
                                << "<h1 id=\"mailbox\">jean@" TAVLIN_MAIL_DOMAIN "</h1>";
    // %E9 and %E8 are Latin-1 bytes, the login page's encoding, and come back as é and è in the
    // UTF-8 answer.
    QTest::newRow("loopback, as the demo posts")
        << QByteArray("127.0.0.1") << "imapuser=h%E9l%E8ne&pass=x" + rest
        << "<h1 id=\"mailbox\">h\u00e9l\u00e8ne@" TAVLIN_MAIL_DOMAIN "</h1>";
    // %3C decodes to <, which the answer escapes as &lt; before showing it.
    QTest::newRow("login escaped") << QByteArray("localhost") << "imapuser=a%3Cb&pass=x" + rest
                                   << "<h1 id=\"mailbox\">a&lt;b@" TAVLIN_MAIL_DOMAIN "</h1>";
    // An empty pass gives a refusal element instead of the mailbox heading, still with status 200.
    QTest::newRow("empty password refused")
        << QByteArray(TAVLIN_WEBMAIL_HOST) << "imapuser=jean&pass=" + rest << "<p id=\"refused\">";
}

void MailTest::simWebmail()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    const SimResponse response = answer(webmailPost(host, body), "2.1");
    QCOMPARE(response.status, 200);
    QCOMPARE(response.contentType, QByteArray("text/html; charset=utf-8"));
    // The body is printed on failure so the actual page can be read.
    QVERIFY2(QString::fromUtf8(response.body).contains(shown), response.body.constData());

    // Only that form is posted; the webmail's address is no page of its own, and the
    // creation server takes no post.
    SimTarget get = webmailPost(host, {});
    get.method = "GET";
    QCOMPARE(answer(get, "2.1").status, 404);
    SimTarget post = creation("login=demo&passwd=freebox&boite=jean");
    post.method = "POST";
    QCOMPARE(answer(post, "2.1").status, 400);
}

void MailTest::simWebmailThroughSocket()
{
    ProviderSim sim;
    QVERIFY(sim.listen());
    // The body holds a quote, UTF-8 é and an ampersand, all percent-encoded; the last request the
    // simulator recorded must end with these exact bytes.
    const QByteArray body = "imapuser=jean&pass=se%22cr%C3%A9t%26";
    const QByteArray reply =
        exchange(sim.port(), "POST http://" TAVLIN_WEBMAIL_HOST "/horde/imp/redirect.php HTTP/1.1\r\n"
                             "Host: " TAVLIN_WEBMAIL_HOST "\r\nConnection: close\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: " +
                                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QVERIFY2(reply.startsWith("HTTP/1.1 200 OK\r\n"), reply.constData());
    QVERIFY(reply.contains("<h1 id=\"mailbox\">jean@" TAVLIN_MAIL_DOMAIN "</h1>"));
    QVERIFY(sim.requests().constLast().endsWith(body));
}
