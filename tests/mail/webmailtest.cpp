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
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <unistd.h>

namespace {

// The whole page, byte for byte; only the two hidden values vary, passed in already escaped and
// encoded. The form submits itself by script and hides its fallback button.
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

// Everything after the first blank line, or empty when there is none, as after a refused
// connection.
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

    // Each row gives what is typed and the bytes expected in the page, HTML-escaped and Latin-1
    // encoded.
    QTest::newRow("plain") << "jean.dupont"
                           << "secret" << QByteArray("jean.dupont") << QByteArray("secret");
    QTest::newRow("quote") << "jean"
                           << "se\"cret" << QByteArray("jean") << QByteArray("se&quot;cret");
    QTest::newRow("angle brackets and ampersand")
        << "a<b"
        << "x&y>z" << QByteArray("a&lt;b") << QByteArray("x&amp;y&gt;z");
    // é is the single byte 0xE9 in the page, matching the iso-8859-1 content type the server
    // sends.
    QTest::newRow("accent") << "h\u00e9l\u00e8ne"
                            << "\u00e9t\u00e9" << QByteArray("h\xe9l\xe8ne") << QByteArray("\xe9t\xe9");
    // Characters outside Latin-1 become decimal references: € is 8364, œ is 339, and the emoji is
    // one reference, 128512, not two surrogate halves.
    QTest::newRow("beyond Latin-1") << "jean"
                                    << "\u20ac5\u0153\U0001F600" << QByteArray("jean")
                                    << QByteArray("&#8364;5&#339;&#128512;");
    // A reference typed literally has its & escaped, so it shows as typed instead of turning into
    // €.
    QTest::newRow("reference typed as such") << "jean"
                                             << "&#8364;" << QByteArray("jean") << QByteArray("&amp;#8364;");
    // An empty password leaves the value attribute empty.
    QTest::newRow("empty password") << "jean"
                                    << "" << QByteArray("jean") << QByteArray();
}

void MailTest::page()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QByteArray, loginBytes);
    QFETCH(QByteArray, passwordBytes);

    const QByteArray page = WebmailPage::build(QStringLiteral("http://webmail.example"), login, password);
    QCOMPARE(page, expectedPage(loginBytes, passwordBytes));
    // Every row splits into 14 parts, the template's 13 line breaks and no others.
    QCOMPARE(page.split('\n').size(), 14);
    QVERIFY(page.endsWith("</body></html>"));
}

void MailTest::pageHost_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<QString>("action");
    // With no setting, the build's scheme and host are used. A bare host gets the build's scheme
    // put in front; a value with its own scheme is used as is.
    QTest::newRow("the build's") << QVariant()
                                 << QStringLiteral(TAVLIN_WEBMAIL_SCHEME "://" TAVLIN_WEBMAIL_HOST);
    QTest::newRow("a host, the build's scheme") << QVariant(QStringLiteral("127.0.0.1:8080"))
                                                << QStringLiteral(TAVLIN_WEBMAIL_SCHEME "://127.0.0.1:8080");
    QTest::newRow("with its scheme") << QVariant(QStringLiteral("http://127.0.0.1:8080"))
                                     << QStringLiteral("http://127.0.0.1:8080");
}

void MailTest::pageHost()
{
    QFETCH(QVariant, setting);
    QFETCH(QString, action);
    if (setting.isValid())
        Settings::setValue(Settings::Key::WebmailHost, setting);
    else
        Settings::remove(Settings::Key::WebmailHost);
    QCOMPARE(WebmailPage::origin(), action);
    // The form's action is the origin exactly as origin() returns it, with the webmail path
    // appended directly.
    QVERIFY(WebmailPage::build(WebmailPage::origin(), "a", "b")
                .contains("action=\"" + action.toLatin1() + "/horde/"));
}

void MailTest::pageServedOnce()
{
    // The second argument is how long the page waits for its request; pageTimesOut uses 50 to see
    // it expire.
    PageServer server("<html>page</html>", 60000);
    QSignalSpy finished(&server, &PageServer::finished);
    QVERIFY(server.start());
    const QUrl url = server.url();
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    // The path is 32 lowercase hex digits, and a second server gets a different one.
    QVERIFY(QRegularExpression(QStringLiteral("^/[0-9a-f]{32}$")).match(url.path()).hasMatch());
    QVERIFY(PageServer("x", 60000).url().path() != url.path());

    const quint16 port = static_cast<quint16>(url.port());
    const QByteArray reply = get(port, url.path().toLatin1());
    QVERIFY2(reply.startsWith("HTTP/1.1 200 OK\r\n"), reply.constData());
    // no-store keeps the page holding the password out of the browser's cache.
    QVERIFY(reply.contains("\r\nCache-Control: no-store\r\n"));
    QVERIFY(reply.contains("\r\nContent-Type: text/html; charset=iso-8859-1\r\n"));
    QCOMPARE(bodyOf(reply), QByteArray("<html>page</html>"));

    // After one successful serve, finished fires once with true and the server stops listening, so
    // a second GET is refused and comes back empty.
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
    // Only a GET of the exact path with no query gets the page. Each refused request gets a 404
    // and leaves the server listening with finished unsent; a request that is not HTTP gets no
    // answer at all.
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

    // {path} is replaced by the server's real path, so the POST and query rows differ from a good
    // request in one respect only.
    const QByteArray refused = exchange(port, request.replace("{path}", path));
    QVERIFY2(answer.isEmpty() ? refused.isEmpty() : refused.startsWith(answer), refused.constData());
    // No refusal may carry the page body.
    QVERIFY(!refused.contains("page"));
    QVERIFY(server.isListening());
    QCOMPARE(finished.size(), 0);

    // The right request still works afterward, and only then does the server finish.
    QCOMPARE(bodyOf(get(port, path)), QByteArray("<html>page</html>"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, Timeout);
}

void MailTest::pageTimesOut()
{
    // With 50 ms and no request, finished fires with false and the port closes, so the URL no
    // longer answers.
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
    // BrowserStub takes over the http handler, so the launched address is recorded instead of
    // opening a browser; it gives the handler back when it goes out of scope.
    BrowserStub browser;
    QWidget window;
    MailAccounts::store(QStringLiteral("jean"), QStringLiteral("s\u00e9\"cret"));
    // openByLogin reads the stored password and serves a page; the captured URL points at the
    // loopback server.
    Webmail::openByLogin(&window, QStringLiteral("jean"));
    QCOMPARE(browser.urls.size(), 1);
    const QUrl url = browser.urls.at(0);
    QCOMPARE(url.scheme(), QStringLiteral("http"));
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    const QByteArray page = bodyOf(get(static_cast<quint16>(url.port()), url.path().toLatin1()));
    // The served page equals what build gives for the stored password, so the quote and é went
    // through storage unchanged.
    QCOMPARE(page, WebmailPage::build(WebmailPage::origin(), QStringLiteral("jean"),
                                      QStringLiteral("s\u00e9\"cret")));
    // Served once, then gone.
    QTRY_COMPARE_WITH_TIMEOUT(get(static_cast<quint16>(url.port()), url.path().toLatin1()), QByteArray(),
                              Timeout);

    // An account with no stored password posts an empty one.
    Webmail::openByLogin(&window, QStringLiteral("absent"));
    // An unknown login still launches: its password is empty, and so is the pass value in the
    // page.
    QCOMPARE(browser.urls.size(), 2);
    const QByteArray empty =
        bodyOf(get(static_cast<quint16>(browser.urls.at(1).port()), browser.urls.at(1).path().toLatin1()));
    QVERIFY(empty.contains("name=\"imapuser\" value=\"absent\""));
    QVERIFY(empty.contains("name=\"pass\" value=\"\""));
}

void MailTest::launcherWithoutParent()
{
    BrowserStub browser;
    // Without a parent widget, nothing is launched.
    Webmail::open(nullptr, QStringLiteral("jean"), QStringLiteral("secret"));
    QVERIFY(browser.urls.isEmpty());
}

void MailTest::temporaryPage()
{
    // Leftovers from earlier runs are removed first so they cannot affect the checks.
    TemporaryPage::removeLeftovers();
    QString page;
    {
        // When the object is destroyed at the end of this block, its file goes with it.
        TemporaryPage file("<html>x</html>", 60000, nullptr);
        page = file.fileName();
        QVERIFY(page.endsWith(QStringLiteral(".html")));
        QCOMPARE(QFileInfo(page).absolutePath(), TemporaryPage::folder());
        QFile read(page);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray("<html>x</html>"));
        // Neither group nor others may read the file, and the folder grants rights to its owner
        // only.
        QCOMPARE(QFileInfo(page).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QCOMPARE(QFileInfo(TemporaryPage::folder()).permissions(),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }
    QVERIFY(!QFile::exists(page));

    // With a 50 ms lifetime the page deletes itself, seen as the QPointer becoming null, and its
    // file is removed too.
    auto* timed = new TemporaryPage("<html>x</html>", 50, nullptr);
    QPointer<TemporaryPage> guard(timed);
    page = timed->fileName();
    QVERIFY(QFile::exists(page));
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), Timeout);
    QVERIFY(!QFile::exists(page));

    // What a crash left is gone at the next start; nothing else of the folder is touched.
    const QString left = TemporaryPage::folder() + QStringLiteral("/webmail-0123.html");
    const QString other = TemporaryPage::folder() + QStringLiteral("/other.txt");
    for (const QString& name : {left, other}) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TemporaryPage::removeLeftovers();
    QVERIFY(!QFile::exists(left));
    QVERIFY(QFile::remove(other));
}

// A folder others can enter is not where a password goes.
void MailTest::temporaryPageRefusesAnOpenFolder()
{
    const QString folder = TemporaryPage::folder();
    QVERIFY(!folder.isEmpty());
    // Once others can read and enter the folder, folder() refuses it by returning empty, and a
    // page made then has no file name.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther));
    QVERIFY(TemporaryPage::folder().isEmpty());
    {
        TemporaryPage file("<html>x</html>", 60000, nullptr);
        QVERIFY(file.fileName().isEmpty());
    }
    // Restoring owner-only rights makes folder() accept the same folder again.
    QVERIFY(QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(TemporaryPage::folder(), folder);
}

void MailTest::connectionOwner_data()
{
    QTest::addColumn<quint16>("peerPort");
    QTest::addColumn<quint16>("serverPort");
    QTest::addColumn<qint64>("owner");
    // 127.0.0.1:8000 listening (uid 1000), a client from port 41000 (uid 65534) and its
    // accepted end (uid 1000), and an IPv6 client from port 41001 (uid 1000).
    QTest::newRow("client of another user") << quint16(41000) << quint16(8000) << qint64(65534);
    QTest::newRow("our own client over IPv6") << quint16(41001) << quint16(8000) << qint64(1000);
    QTest::newRow("no such connection") << quint16(41002) << quint16(8000) << qint64(-1);
}

void MailTest::connectionOwner()
{
    QFETCH(quint16, peerPort);
    QFETCH(quint16, serverPort);
    QFETCH(qint64, owner);
    // Text in the layout of Linux /proc/net/tcp followed by /proc/net/tcp6, header lines included.
    // connectionOwner returns the uid of the connection whose local port is the peer port and
    // whose remote port is the server port, or -1 when none matches. Peer 41000 to server 8000
    // matches the client's line, uid 65534, not the accepted end owned by uid 1000.
    const QByteArray table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:1F40 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1 1 0\n"
        "   1: 0100007F:A028 0100007F:1F40 01 00000000:00000000 00:00000000 00000000 65534        0 2 1 0\n"
        "   2: 0100007F:1F40 0100007F:A028 01 00000000:00000000 00:00000000 00000000  1000        0 3 1 0\n"
        "  sl  local_address                         remote_address                        st tx_queue "
        "rx_queue "
        "tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0000000000000000FFFF00000100007F:A029 0000000000000000FFFF00000100007F:1F40 01 "
        "00000000:00000000 00:00000000 00000000  1000        0 4 1 0\n";
    QCOMPARE(PageServer::connectionOwner(table, peerPort, serverPort), owner);
}

// The page's address is on the browser's command line, which every local user can read: another
// user asking first gets nothing, and the page is still there for its own user.
void MailTest::pageRefusesOtherUsers()
{
    // Only root can run a process as nobody through runuser, so the test is skipped otherwise.
    if (::getuid() != 0)
        QSKIP("acting as another local user needs root");
    PageServer server("<html>page</html>", 60000);
    QVERIFY(server.start());
    const QUrl url = server.url();
    QProcess other;
    // The child prints the page, or refused on any error, so exit code 0 with refused means the
    // server turned it away.
    other.start(QStringLiteral("runuser"),
                {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                 QStringLiteral("python3"), QStringLiteral("-c"),
                 QStringLiteral(
                     "import sys, urllib.request\n"
                     "try:\n"
                     "    sys.stdout.write(urllib.request.urlopen(sys.argv[1], timeout=10).read().decode())\n"
                     "except Exception as e:\n"
                     "    sys.stdout.write('refused')\n"),
                 url.toString()});
    QVERIFY(QTest::qWaitFor([&] { return other.state() == QProcess::NotRunning; }, 30000));
    QCOMPARE(other.exitCode(), 0);
    QCOMPARE(other.readAllStandardOutput(), QByteArray("refused"));
    // The refused attempt does not end the server: the page is still served to this process's
    // user.
    QVERIFY(server.isListening());
    QCOMPARE(bodyOf(get(static_cast<quint16>(url.port()), url.path().toLatin1())),
             QByteArray("<html>page</html>"));
}
