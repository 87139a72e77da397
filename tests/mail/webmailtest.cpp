#include "tst_mail.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "browserstub.h"
#include "mail/mailaccounts.h"
#include "mail/pageserver.h"
#include "mail/webmail.h"
#include "mail/webmailpage.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

QByteArray expectedPage(const QByteArray& login, const QByteArray& password)
{
    return "<html>\n"
           "<body bgcolor=#222244><form name=\"implogin\" "
           "action=\"http://webmail.example/horde/imp/redirect.php\""
           " method=\"POST\">\n"
           "<input type=\"hidden\" name=\"imapuser\" value=\"" +
           login +
           "\">\n"
           "<input type=\"hidden\" name=\"pass\" value=\"" +
           password +
           "\">\n"
           "<input type=\"hidden\" name=\"actionID\" value=\"105\">\n"
           "<input type=\"hidden\" name=\"url\" value=\"\">\n"
           "<input type=\"hidden\" name=\"mailbox\" value=\"INBOX\">\n"
           "<input type=\"hidden\" name=\"server\" value=\"imap\">\n"
           "<input type=\"hidden\" name=\"folders\" value=\"INBOX/\">\n"
           "<input type=\"hidden\" name=\"new_lang\" value=\"fr_FR\">\n"
           "<input type=\"hidden\" name=\"actionID\" value=\"105\">\n"
           "<center><input type=\"submit\" id=\"sub\" value=\"Afficher la page\">\n"
           "<script>var aE =document.all; aE[\"sub\"].style.display = 'none';</script>"
           "<script>document.implogin.submit()</script>\n"
           "</body></html>";
}

QByteArray bodyOf(const QByteArray& reply)
{
    const qsizetype end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.mid(end + 4);
}

} // namespace

void MailTest::page_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("loginBytes");
    QTest::addColumn<QByteArray>("passwordBytes");

    QTest::newRow("plain") << "jean.dupont"
                           << "secret" << QByteArray("jean.dupont") << QByteArray("secret");
    QTest::newRow("quote") << "jean"
                           << "se\"cret" << QByteArray("jean") << QByteArray("se&quot;cret");
    QTest::newRow("angle brackets and ampersand")
        << "a<b"
        << "x&y>z" << QByteArray("a&lt;b") << QByteArray("x&amp;y&gt;z");
    QTest::newRow("accent") << "h\u00e9l\u00e8ne"
                            << "\u00e9t\u00e9" << QByteArray("h\xe9l\xe8ne") << QByteArray("\xe9t\xe9");
    QTest::newRow("beyond Latin-1") << "jean"
                                    << "\u20ac5\u0153\U0001F600" << QByteArray("jean")
                                    << QByteArray("&#8364;5&#339;&#128512;");
    QTest::newRow("reference typed as such") << "jean"
                                             << "&#8364;" << QByteArray("jean") << QByteArray("&amp;#8364;");
    QTest::newRow("empty password") << "jean"
                                    << "" << QByteArray("jean") << QByteArray();
}

void MailTest::page()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QByteArray, loginBytes);
    QFETCH(QByteArray, passwordBytes);

    const QByteArray page = WebmailPage::build(QStringLiteral("webmail.example"), login, password);
    QCOMPARE(page, expectedPage(loginBytes, passwordBytes));
    QCOMPARE(page.split('\n').size(), 14);
    QVERIFY(page.endsWith("</body></html>"));
}

void MailTest::pageHost()
{
    QCOMPARE(WebmailPage::host(), QStringLiteral(TAVLIN_WEBMAIL_HOST));
    Settings::setValue(Settings::Key::WebmailHost, QStringLiteral("127.0.0.1:8080"));
    QCOMPARE(WebmailPage::host(), QStringLiteral("127.0.0.1:8080"));
    QVERIFY(
        WebmailPage::build(WebmailPage::host(), "a", "b").contains("action=\"http://127.0.0.1:8080/horde/"));
}

void MailTest::pageServedOnce()
{
    PageServer server("<html>page</html>", 60000);
    QSignalSpy finished(&server, &PageServer::finished);
    QVERIFY(server.start());
    const QUrl url = server.url();
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    QVERIFY(QRegularExpression(QStringLiteral("^/[0-9a-f]{32}$")).match(url.path()).hasMatch());
    QVERIFY(PageServer("x", 60000).url().path() != url.path());

    const quint16 port = static_cast<quint16>(url.port());
    const QByteArray reply = get(port, url.path().toLatin1());
    QVERIFY2(reply.startsWith("HTTP/1.1 200 OK\r\n"), reply.constData());
    QVERIFY(reply.contains("\r\nCache-Control: no-store\r\n"));
    QVERIFY(reply.contains("\r\nContent-Type: text/html; charset=iso-8859-1\r\n"));
    QCOMPARE(bodyOf(reply), QByteArray("<html>page</html>"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, Timeout);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(!server.isListening());
    QCOMPARE(get(port, url.path().toLatin1()), QByteArray());
}

void MailTest::pageWrongPath_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    const QByteArray notFound = "HTTP/1.1 404 Not Found\r\n";
    QTest::newRow("other path") << QByteArray("GET /0123456789abcdef0123456789abcdef HTTP/1.1\r\n\r\n")
                                << notFound;
    QTest::newRow("root") << QByteArray("GET / HTTP/1.1\r\n\r\n") << notFound;
    QTest::newRow("right path, POST")
        << QByteArray("POST {path} HTTP/1.1\r\nContent-Length: 0\r\n\r\n") << notFound;
    QTest::newRow("right path with a query") << QByteArray("GET {path}?x=1 HTTP/1.1\r\n\r\n") << notFound;
    QTest::newRow("not HTTP: dropped") << QByteArray("HELLO\r\n\r\n") << QByteArray();
}

void MailTest::pageWrongPath()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    PageServer server("<html>page</html>", 60000);
    QSignalSpy finished(&server, &PageServer::finished);
    QVERIFY(server.start());
    const quint16 port = static_cast<quint16>(server.url().port());
    const QByteArray path = server.url().path().toLatin1();

    const QByteArray refused = exchange(port, request.replace("{path}", path));
    QVERIFY2(answer.isEmpty() ? refused.isEmpty() : refused.startsWith(answer), refused.constData());
    QVERIFY(!refused.contains("page"));
    QVERIFY(server.isListening());
    QCOMPARE(finished.size(), 0);

    QCOMPARE(bodyOf(get(port, path)), QByteArray("<html>page</html>"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, Timeout);
}

void MailTest::pageTimesOut()
{
    PageServer server("<html>page</html>", 50);
    QSignalSpy finished(&server, &PageServer::finished);
    QVERIFY(server.start());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, Timeout);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(!server.isListening());
    QCOMPARE(get(static_cast<quint16>(server.url().port()), server.url().path().toLatin1()), QByteArray());
}

void MailTest::launcher()
{
    BrowserStub browser;
    QWidget window;
    MailAccounts::store(QStringLiteral("jean"), QStringLiteral("s\u00e9\"cret"));
    Webmail::openByLogin(&window, QStringLiteral("jean"));
    QCOMPARE(browser.urls.size(), 1);
    const QUrl url = browser.urls.at(0);
    QCOMPARE(url.scheme(), QStringLiteral("http"));
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    const QByteArray page = bodyOf(get(static_cast<quint16>(url.port()), url.path().toLatin1()));
    QCOMPARE(page, WebmailPage::build(WebmailPage::host(), QStringLiteral("jean"),
                                      QStringLiteral("s\u00e9\"cret")));
    // Served once, then gone.
    QTRY_COMPARE_WITH_TIMEOUT(get(static_cast<quint16>(url.port()), url.path().toLatin1()), QByteArray(),
                              Timeout);

    // An account with no stored password posts an empty one.
    Webmail::openByLogin(&window, QStringLiteral("absent"));
    QCOMPARE(browser.urls.size(), 2);
    const QByteArray empty =
        bodyOf(get(static_cast<quint16>(browser.urls.at(1).port()), browser.urls.at(1).path().toLatin1()));
    QVERIFY(empty.contains("name=\"imapuser\" value=\"absent\""));
    QVERIFY(empty.contains("name=\"pass\" value=\"\""));
}

void MailTest::launcherWithoutParent()
{
    BrowserStub browser;
    Webmail::open(nullptr, QStringLiteral("jean"), QStringLiteral("secret"));
    QVERIFY(browser.urls.isEmpty());
}

void MailTest::temporaryPage()
{
    QString page;
    QString reserved;
    {
        TemporaryPage file("<html>x</html>", 60000, nullptr);
        page = file.fileName();
        QVERIFY(page.endsWith(QStringLiteral(".html")));
        reserved = page.chopped(5);
        QVERIFY(QFile::exists(reserved));
        QFile read(page);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray("<html>x</html>"));
        QCOMPARE(QFileInfo(page).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }
    QVERIFY(!QFile::exists(page));
    QVERIFY(!QFile::exists(reserved));

    auto* timed = new TemporaryPage("<html>x</html>", 50, nullptr);
    QPointer<TemporaryPage> guard(timed);
    page = timed->fileName();
    QVERIFY(QFile::exists(page));
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), Timeout);
    QVERIFY(!QFile::exists(page));
    QVERIFY(!QFile::exists(page.chopped(5)));
}
