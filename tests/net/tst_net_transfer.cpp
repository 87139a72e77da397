/*
 * Tests an HTTP transfer class and the page client built on it, against local servers that either
 * replay scripted reply bytes (RawServer) or hold each request until the test answers or fails it
 * (HeldServer). HttpTransfer tests queue one or more requests with get, wait for the done signal
 * with its error flag, and then check the bytes the server received, the destination buffer and
 * errorString. PageClient tests create one reply per request, wrap it in an Outcome, and watch
 * busyChanged and finished. Settings are redirected to a temporary directory once and cleared
 * before every test, so proxy and account values written by one test never reach the next.
 */
#include "common/testsupport.h"
#include "net/httptransfer.h"
#include "net/pageclient.h"
#include "net/webrequest.h"
#include "rawserver.h"
#include "replyoutcome.h"
#include "tools/heldserver.h"

#include "base/buildconstants.h"
#include "base/settings.h"

#include <QBuffer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Headers = QList<HttpTransfer::Header>;
// Lets RawServer::After be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(RawServer::After)

namespace {

// Upper bound in milliseconds for every QTRY wait that expects a quick local exchange.
const int Timeout = 5000;
// A site given by its host alone; tests that need a tunnel build one from this host plus a flag.
const Site Plain{QStringLiteral("www.example")};

// Exact bytes expected on the wire for a get whose only header is Host. Unlike the webRequest
// output, there is no Content-Length line.
QByteArray getRequest(const QByteArray& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: example.test\r\n\r\n";
}

} // namespace

// Each private slot is a QTest case, and a slot named with _data supplies the rows for the slot of
// the same name.
class TestTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void queuedRequestBytes_data();
    void queuedRequestBytes();
    void clientKeepsItsValues();
    void bytesOnTheWire();

    void bodies_data();
    void bodies();
    void failures_data();
    void failures();
    void limits_data();
    void limits();
    void headerDeadline_data();
    void headerDeadline();
    void onlyA407IsTheProxys_data();
    void onlyA407IsTheProxys();
    void bufferEmptiedBetweenRequests();
    void unreachable_data();
    void unreachable();

    void queueGivesOneDone();
    void serverClosingAfterEachResponse_data();
    void serverClosingAfterEachResponse();
    void hostChangesKeepTheirOrder();
    void progress_data();
    void progress();
    void abortDropsTheQueue();
    void doneHandlerMayDeleteTheTransfer();

    void clientRepliesAreIndependent();
    void clientOptionsPerRequest_data();
    void clientOptionsPerRequest();
    void clientFailureText();
    void clientReplyDeletedMidway();
    void clientDeletedMidway();

private:
    // Holds the settings files for the whole run, so the path handed to QSettings stays valid
    // until the last test.
    QTemporaryDir m_settingsDir;
};

// Organization and application names must be set before any QSettings is built without arguments.
// Both formats are pointed at the temporary directory, so whichever one Settings uses never
// touches the user's own settings.
void TestTransfer::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
    QVERIFY(m_settingsDir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

// Runs before every test function and every data row, so each row starts from default settings.
void TestTransfer::init()
{
    QSettings().clear();
}

// Rows cover direct and proxied routing, with a null, empty or real referer, and the parsing of
// the stored proxy port.
void TestTransfer::queuedRequestBytes_data()
{
    QTest::addColumn<bool>("useProxy");
    QTest::addColumn<QString>("proxyPort");
    QTest::addColumn<QString>("referer");
    QTest::addColumn<QString>("expectedHost");
    QTest::addColumn<int>("expectedPort");
    QTest::addColumn<QByteArray>("expected");

    // Request targets and host in these rows are chosen so the expected byte strings below can be
    // compared exactly.
    const QString path = QStringLiteral("/suivi/suivi.pl?login=jdupont&pass=abc123");
    const QString referer = QStringLiteral("http://adsl.example/suivi/suivi_tech.html");
    // Direct: an origin-form target, with webRequest adding Content-Length: 0 after Host.
    const QByteArray direct = "GET /suivi/suivi.pl?login=jdupont&pass=abc123 HTTP/1.1\r\n"
                              "Host: adsl.example\r\n"
                              "Content-Length: 0\r\n\r\n";
    // Through a proxy the target is the absolute address, while the Host line still names the
    // site.
    const QByteArray proxied = "GET http://adsl.example/suivi/suivi.pl?login=jdupont&pass=abc123 HTTP/1.1\r\n"
                               "Host: adsl.example\r\n"
                               "Content-Length: 0\r\n\r\n";
    // Referer goes between Host and Content-Length.
    const QByteArray withReferer = "GET /suivi/suivi.pl?login=jdupont&pass=abc123 HTTP/1.1\r\n"
                                   "Host: adsl.example\r\n"
                                   "Referer: http://adsl.example/suivi/suivi_tech.html\r\n"
                                   "Content-Length: 0\r\n\r\n";

    // A null and an empty referer both give the request with no Referer line.
    QTest::newRow("direct, null referer") << false << "3128" << QString() << "adsl.example" << 80 << direct;
    QTest::newRow("direct, empty referer") << false << "3128"
                                           << ""
                                           << "adsl.example" << 80 << direct;
    QTest::newRow("direct, referer") << false << "3128" << referer << "adsl.example" << 80 << withReferer;
    QTest::newRow("proxy, null referer") << true << "3128" << QString() << "10.1.2.3" << 3128 << proxied;
    QTest::newRow("proxy, empty referer") << true << "3128"
                                          << ""
                                          << "10.1.2.3" << 3128 << proxied;
    // Through the proxy the referer is left out even when one is given.
    QTest::newRow("proxy drops the referer") << true << "3128" << referer << "10.1.2.3" << 3128 << proxied;
    // A port that is not a number is expected to give 0.
    QTest::newRow("proxy port not a number") << true << "proxy" << referer << "10.1.2.3" << 0 << proxied;
    // 65616 is above 65535, and 0 is expected rather than the wrapped 65616 − 65536 = 80.
    QTest::newRow("proxy port past the last does not wrap")
        << true << "65616" << referer << "10.1.2.3" << 0 << proxied;
    // A negative port also gives 0.
    QTest::newRow("negative proxy port") << true << "-1" << referer << "10.1.2.3" << 0 << proxied;
    // 65535, the highest valid port, is kept as given.
    QTest::newRow("last proxy port") << true << "65535" << referer << "10.1.2.3" << 65535 << proxied;
}

// Inspects the queue only, without running the event loop, so nothing is sent. Host, port and
// bytes come from storedProxy(), which reads the settings written just before it.
void TestTransfer::queuedRequestBytes()
{
    QFETCH(bool, useProxy);
    QFETCH(QString, proxyPort);
    QFETCH(QString, referer);
    QFETCH(QString, expectedHost);
    QFETCH(int, expectedPort);
    QFETCH(QByteArray, expected);
    Settings::setValue(Settings::Key::UseProxy, useProxy);
    Settings::setValue(Settings::Key::ProxyIP, QStringLiteral("10.1.2.3"));
    Settings::setValue(Settings::Key::ProxyPort, proxyPort);

    HttpTransfer http;
    QBuffer buffer;
    // storedProxy() is called after the three setValue calls, so it sees this row's values.
    webRequest(&http, storedProxy(), Site{QStringLiteral("adsl.example")},
               QStringLiteral("/suivi/suivi.pl?login=jdupont&pass=abc123"), &buffer, referer);

    const QList<HttpTransfer::QueuedRequest> queued = http.queuedRequests();
    // One webRequest call queues exactly one request.
    QCOMPARE(queued.size(), 1);
    QCOMPARE(queued[0].host, expectedHost);
    QCOMPARE(int(queued[0].port), expectedPort);
    QCOMPARE(queued[0].bytes, expected);
    // Drops the queued request before the transfer goes out of scope.
    http.abort();
}

// A window's client keeps the proxy and the account it was built with: a change of settings
// applies from the next window on, or once the window hands in new values.
void TestTransfer::clientKeepsItsValues()
{
    // The held server stands in for the proxy, and the requests it holds expose their targets.
    HeldServer server;
    // The subscriber site may be reached over TLS: through the proxy front that ends it.
    TestEnvironment::useLoopbackProxy(server.port());
    // The proxy is captured before the settings below change. The client must keep using these
    // values and the account given here.
    const ProxySetting proxy = storedProxy();
    PageClient client(proxy, Account{QStringLiteral("jean"), QStringLiteral("a&b")});
    // These changes come after the client was built and must not alter what it sends.
    Settings::setValue(Settings::Key::UseProxy, false);
    Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("autre"));

    // The client adds the account as login and pass query parameters. The & in the password is
    // percent-encoded as %26 so it does not start a new parameter.
    client.getAccountPage(QStringLiteral("/suivi/suivi.pl"));
    QTRY_COMPARE_WITH_TIMEOUT(server.held(), 1, Timeout);
    // Inside a tunnel the path alone, to a plain proxy the whole address.
    const QByteArray origin = Sites::subscriber().secure ? QByteArray() : "http://" TAVLIN_SUBSCRIBER_HOST;
    // The origin prefix is empty when the subscriber site is secure, since the tunnelled request
    // carries only the path.
    QCOMPARE(server.targets(), QList<QByteArray>{origin + "/suivi/suivi.pl?login=jean&pass=a%26b"});

    // New values handed in take effect for the next request. An empty password still gives a pass=
    // parameter with nothing after it.
    client.setConnection(proxy, Account{QStringLiteral("paul"), QString()});
    client.getAccountPage(QStringLiteral("/suivi/suivi.pl"));
    QTRY_COMPARE_WITH_TIMEOUT(server.held(), 2, Timeout);
    // contains rather than equality, because the first request is still held and listed.
    QVERIFY(server.targets().contains(origin + "/suivi/suivi.pl?login=paul&pass="));
    // Both requests are still held, so abort clears them before the server goes away.
    client.abort();
}

// RawServer plays the proxy here, so its recorded requests show exactly what goes out through a
// configured proxy.
void TestTransfer::bytesOnTheWire()
{
    RawServer proxy;
    // Content-Length 3 matches the three body bytes, so the reply ends without closing the
    // connection.
    proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n2.1");
    Settings::setValue(Settings::Key::UseProxy, true);
    Settings::setValue(Settings::Key::ProxyIP, QStringLiteral("127.0.0.1"));
    Settings::setValue(Settings::Key::ProxyPort, QString::number(proxy.port()));

    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer buffer;
    // A referer is passed, but because a proxy is in use it must not appear in the request checked
    // below.
    webRequest(&http, storedProxy(), Plain, QStringLiteral("/version.php"), &buffer,
               QStringLiteral("http://www.example/"));

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    // The first argument of done is the error flag, and false means the whole queue succeeded.
    QCOMPARE(done[0][0].toBool(), false);
    QCOMPARE(proxy.requests, QList<QByteArray>{"GET http://www.example/version.php HTTP/1.1\r\n"
                                               "Host: www.example\r\n"
                                               "Content-Length: 0\r\n\r\n"});
    // Only the body reaches the destination buffer; the headers do not.
    QCOMPARE(buffer.data(), QByteArray("2.1"));
}

// Every case is added twice, whole and one byte at a time, so the parser must give the same body
// however the reply is split across reads.
void TestTransfer::bodies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<RawServer::After>("after");
    QTest::addColumn<QByteArray>("body");

    // One reply per case, with how the server ends the connection and the body the transfer must
    // deliver.
    struct Case
    {
        const char* name;
        QByteArray reply;
        RawServer::After after;
        QByteArray body;
    };
    // Covers each way a body can be framed: by length, by chunks, or by the connection closing.
    // Error statuses and redirects still count as plain replies here. Interim 100 replies are
    // skipped, and 204, 304 and 100 carry no body even when a length is announced.
    const QList<Case> cases = {
        {"content-length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", RawServer::After::Keep,
         "hello"},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
         RawServer::After::Keep, "hello world"},
        {"close-delimited", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nuntil the end",
         RawServer::After::Close, "until the end"},
        {"HTTP/1.0 close-delimited", "HTTP/1.0 200 OK\r\n\r\nold server", RawServer::After::Close,
         "old server"},
        {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", RawServer::After::Keep, ""},
        {"Latin-1 bytes unchanged", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nd\xe9j\xe0",
         RawServer::After::Keep, "d\xe9j\xe0"},
        {"404 is a reply", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
         RawServer::After::Keep, "not found"},
        {"500 is a reply", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops",
         RawServer::After::Keep, "oops"},
        {"redirect not followed",
         "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/elsewhere\r\nContent-Length: 5\r\n\r\nmoved",
         RawServer::After::Keep, "moved"},
        {"interim 100 skipped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         RawServer::After::Keep, "ok"},
        {"interim 100 with a length has no body",
         "HTTP/1.1 100 Continue\r\nContent-Length: 3\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         RawServer::After::Keep, "ok"},
        {"204 with a length has no body", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n",
         RawServer::After::Keep, ""},
        {"304 with a length has no body", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n",
         RawServer::After::Keep, ""},
    };
    for (const Case& c : cases) {
        QTest::newRow(c.name) << c.reply << c.after << c.body;
        // The tag suffix is read back in bodies() to turn on byte-by-byte sending.
        QTest::addRow("%s, byte by byte", c.name) << c.reply << c.after << c.body;
    }
}

// The same single-request check is used for every framing, whole and trickled.
void TestTransfer::bodies()
{
    QFETCH(QByteArray, reply);
    QFETCH(RawServer::After, after);
    QFETCH(QByteArray, body);
    RawServer server;
    // The third argument makes the server send the reply one byte at a time.
    server.addReply(reply, after, QByteArray(QTest::currentDataTag()).endsWith("byte by byte"));

    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer buffer;
    // setHost with a bare address and port connects directly, so the request is sent in origin
    // form.
    http.setHost(QStringLiteral("127.0.0.1"), server.port());
    http.get(QStringLiteral("/page"), {{"Host", "example.test"}}, &buffer);

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QCOMPARE(done[0][0].toBool(), false);
    // Closed again, so that the caller can empty it for its next request.
    QVERIFY(!buffer.isOpen());
    QCOMPARE(buffer.data(), body);
    // Exactly one request was sent: the redirect Location and the interim replies lead to no
    // further request.
    QCOMPARE(server.requests, QList<QByteArray>{getRequest("/page")});
}

// Each row is a reply the transfer must treat as a failure. Where a text is given, it must match
// errorString exactly.
void TestTransfer::failures_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<RawServer::After>("after");
    QTest::addColumn<QString>("error"); // empty: any text, the socket layer may word it either way

    // Announces 100 body bytes but sends only the nine of "only part", so the body can never be
    // complete.
    const QByteArray partial = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part";
    const QString cut = QStringLiteral("Connexion interrompue avant la fin de la réponse");
    // A reset is reported with the socket layer's own wording, so any non-empty text is accepted.
    QTest::newRow("reset mid-body") << partial << RawServer::After::Reset << QString();
    // An orderly close before the announced length is reached counts as a cut-off reply, not as
    // the end of the body.
    QTest::newRow("closed before Content-Length") << partial << RawServer::After::Close << cut;
    QTest::newRow("closed before the last chunk")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n")
        << RawServer::After::Close << cut;
    // The connection closes before a single reply byte arrives.
    QTest::newRow("closed without a reply")
        << QByteArray() << RawServer::After::Close
        << QStringLiteral("Le serveur a fermé la connexion sans répondre");
    // A first line that is not an HTTP status line.
    QTest::newRow("garbage") << QByteArray("SSH-2.0-OpenSSH\r\nProtocol mismatch.\r\n")
                             << RawServer::After::Keep << QStringLiteral("Réponse du serveur illisible");
    // Chunk sizes are hexadecimal, and "zz" cannot be parsed as one.
    QTest::newRow("bad chunk size") << QByteArray(
                                           "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
                                    << RawServer::After::Keep
                                    << QStringLiteral("Réponse du serveur illisible");
    // With no reply bytes and the connection kept open, only the stall timeout can end the
    // request.
    QTest::newRow("stall before the reply")
        << QByteArray() << RawServer::After::Keep << QStringLiteral("Le serveur ne répond plus");
    // The stall timeout also applies once part of the body has arrived.
    QTest::newRow("stall mid-body") << partial << RawServer::After::Keep
                                    << QStringLiteral("Le serveur ne répond plus");
}

// Two requests are queued; the first failure must end the whole queue with a single done carrying
// the error flag.
void TestTransfer::failures()
{
    QFETCH(QByteArray, reply);
    QFETCH(RawServer::After, after);
    QFETCH(QString, error);
    RawServer server;
    server.addReply(reply, after);

    HttpTransfer http;
    // 300 ms makes the stall rows end well within Timeout.
    http.setStallTimeout(300);
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer first;
    QBuffer second;
    http.setHost(QStringLiteral("127.0.0.1"), server.port());
    http.get(QStringLiteral("/first"), {{"Host", "example.test"}}, &first);
    http.get(QStringLiteral("/second"), {{"Host", "example.test"}}, &second);

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QCOMPARE(done[0][0].toBool(), true);
    QVERIFY(!http.errorString().isEmpty());
    if (!error.isEmpty())
        QCOMPARE(http.errorString(), error);
    // The rest of the queue is dropped.
    QCOMPARE(server.requests, QList<QByteArray>{getRequest("/first")});
    // Nothing is left queued after the failure, so a later get starts from an empty queue.
    QVERIFY(http.queuedRequests().isEmpty());
}

// Refuses to go on, whatever else the server does: a write that fails, a body above the limit
// (announced or not), bytes that trickle in past the deadline.
void TestTransfer::limits_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("byteByByte");
    QTest::addColumn<int>("maxBody");
    QTest::addColumn<int>("deadline");
    QTest::addColumn<bool>("failingDevice");
    QTest::addColumn<QString>("error");

    const QString tooBig = QStringLiteral("Réponse du serveur trop volumineuse");
    // Eight chunks of 8 bytes each, 64 in all, with no closing zero chunk. With a limit of 40, the
    // fifth chunk reaches the limit exactly and the sixth passes it, so the refusal must come from
    // counting bytes rather than waiting for the body's end.
    const QByteArray chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray("8\r\n01234567\r\n").repeated(8);
    // The announced 100000000 is far above 1000, so the reply can be refused as soon as its
    // headers are read.
    QTest::newRow("announced length above the limit")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\nabc") << false << 1000 << 60000
        << false << tooBig;
    QTest::newRow("endless chunked body") << chunked << false << 40 << 60000 << false << tooBig;
    // Four bytes with a limit of 4 succeeds: the limit includes its own value.
    QTest::newRow("at the limit is fine") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfour")
                                          << false << 4 << 60000 << false << QString();
    // 400 bytes sent one at a time, with a 200 ms deadline for the whole reply.
    QTest::newRow("trickling past the deadline")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n") + QByteArray(400, 'x') << true << 1000
        << 200 << false << QStringLiteral("Le serveur met trop de temps à répondre");
    // A valid reply whose body cannot be stored: the destination is the refusing device.
    QTest::newRow("write refused") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfour") << false
                                   << 1000 << 60000 << true
                                   << QStringLiteral("Impossible d'enregistrer la réponse du serveur");
}

namespace {
// A destination that opens but takes nothing, like a full disk.
class RefusingDevice : public QIODevice
{
protected:
    // Returning -1 makes QIODevice report a failed read or write.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};
} // namespace

// One reply per row; the limits apply to this transfer only.
void TestTransfer::limits()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, byteByByte);
    QFETCH(int, maxBody);
    QFETCH(int, deadline);
    QFETCH(bool, failingDevice);
    QFETCH(QString, error);
    RawServer server;
    server.addReply(reply, RawServer::After::Keep, byteByByte);

    HttpTransfer http;
    http.setMaxBodySize(maxBody);
    http.setDeadline(deadline);
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer buffer;
    RefusingDevice refusing;
    http.setHost(QStringLiteral("127.0.0.1"), server.port());
    // The cast gives both branches of the conditional the same pointer type.
    http.get(QStringLiteral("/big"), {{"Host", "example.test"}},
             failingDevice ? static_cast<QIODevice*>(&refusing) : &buffer);

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QCOMPARE(done[0][0].toBool(), !error.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(http.errorString(), error);
    // Whether the reply is accepted or refused, the buffer never holds more than the limit; when
    // the refusing device is used it stays empty.
    QVERIFY(buffer.size() <= maxBody);
}

// However steadily bytes come, the proxy's answer to CONNECT and the reply's headers must be
// through within their own deadline; only the body may take longer.
void TestTransfer::headerDeadline_data()
{
    QTest::addColumn<bool>("tunnel");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("trickleFrom");
    QTest::addColumn<QString>("error");

    // Two thousand bytes, one per millisecond at best: well past the deadline below.
    const QByteArray padding = "X-Padding: " + QByteArray(2000, 'p') + "\r\n";
    // Headers only, announcing the 2000 body bytes that follow them in the row below.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n";
    // trickleFrom 0 sends the whole reply one byte at a time, so the 2000 padding bytes in the
    // headers run past the 1000 ms header deadline.
    QTest::newRow("headers trickling")
        << false << "HTTP/1.1 200 OK\r\n" + padding + "Content-Length: 2\r\n\r\nok" << 0
        << QStringLiteral("Le serveur met trop de temps à répondre");
    // Headers are sent at once and only the body trickles from their end. No error is expected,
    // because the header deadline does not cover the body.
    QTest::newRow("body trickling past it") << false << head + QByteArray(2000, 'b') << int(head.size())
                                            << QString();
    // The proxy's answer to CONNECT is padded and trickled, so the tunnel cannot open within the
    // deadline.
    QTest::newRow("CONNECT answered byte by byte")
        << true << "HTTP/1.1 200 Connection established\r\n" + padding + "\r\n" << 0
        << QStringLiteral("Le proxy met trop de temps à ouvrir la connexion");
}

// One reply per row, trickled from the given offset, with a 1000 ms header deadline.
void TestTransfer::headerDeadline()
{
    QFETCH(bool, tunnel);
    QFETCH(QByteArray, reply);
    QFETCH(int, trickleFrom);
    QFETCH(QString, error);
    RawServer server;
    // The fourth argument is the byte offset from which the server starts sending one byte at a
    // time.
    server.addReply(reply, RawServer::After::Keep, true, trickleFrom);

    HttpTransfer http;
    http.setHeaderDeadline(1000);
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer buffer;
    // A route sets host, port and optional proxy tunnelling in one step, in place of setHost.
    HttpTransfer::Route route;
    route.host = QStringLiteral("127.0.0.1");
    route.port = server.port();
    // For a tunnel the transfer first sends CONNECT for the given target to the proxy at
    // route.host. tlsName is the name expected once the tunnel is open.
    if (tunnel) {
        route.viaProxy = true;
        route.tunnel = "secure.example:443";
        route.tlsName = QStringLiteral("secure.example");
    }
    http.setRoute(route);
    http.get(QStringLiteral("/page"), {{"Host", "example.test"}}, &buffer);

    // A byte per event-loop turn is slow on a loaded machine: room for the whole trickle.
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 60000);
    // Success is expected exactly when the row gives no error text.
    QCOMPARE(done[0][0].toBool(), !error.isEmpty());
    if (error.isEmpty())
        QCOMPARE(buffer.data(), QByteArray(2000, 'b'));
    else
        QCOMPARE(http.errorString(), error);
}

// A 401 through the proxy is the site's answer, whatever proxy login is set; only a 407 is
// the proxy's refusal of its credentials, except to a CONNECT, which only the proxy answers.
void TestTransfer::onlyA407IsTheProxys_data()
{
    // Rows say whether the request goes through a CONNECT tunnel and whether the outcome must
    // count as the proxy refusing its credentials.
    QTest::addColumn<bool>("tunnel");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("refused");

    // Six body bytes, matching Content-Length 6.
    const QByteArray unauthorized = "HTTP/1.1 401 Unauthorized\r\nContent-Length: 6\r\n\r\nrefuse";
    QTest::newRow("the site's 401") << false << unauthorized << false;
    QTest::newRow("the proxy's 407")
        << false << QByteArray("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n")
        << true;
    // The same 401, delimited by the connection closing instead of a length.
    QTest::newRow("the site's 401, up to the close")
        << false << QByteArray("HTTP/1.1 401 Unauthorized\r\nConnection: close\r\n\r\nrefuse") << false;
    // The same 401 sent as the answer to CONNECT can only come from the proxy, so it counts as
    // refused.
    QTest::newRow("a 401 to the CONNECT") << true << unauthorized << true;
}

// The raw server plays a proxy configured with a login. Each reply goes either to the forwarded
// request or, with a tunnel, to the CONNECT.
void TestTransfer::onlyA407IsTheProxys()
{
    QFETCH(bool, tunnel);
    QFETCH(QByteArray, reply);
    QFETCH(bool, refused);
    RawServer proxy;
    // A reply with Connection: close must be followed by an actual close so its body can end.
    proxy.addReply(reply, reply.contains("close") ? RawServer::After::Close : RawServer::After::Keep);
    PageClient client(proxyTo(proxy.port(), QStringLiteral("jean"), QStringLiteral("s3cret")));
    // Outcome follows the reply and records its status, body, error and flags once it finishes.
    const Outcome outcome(client.get(Site{Plain.host, tunnel}, QStringLiteral("/compte.pl")));
    QTRY_VERIFY_WITH_TIMEOUT(outcome.finished, Timeout);
    QCOMPARE(outcome.proxyRefused, refused);
    QCOMPARE(outcome.failed, refused);
    // A proxy refusal leaves no site status, so 0 is expected. Otherwise the site's 401 is
    // reported as is.
    QCOMPARE(outcome.status, refused ? 0 : 401);
    QVERIFY(!outcome.succeeded);
    // A site 401 still delivers its body, and is reported as an error status rather than a proxy
    // refusal.
    if (!refused) {
        QCOMPARE(outcome.body, QByteArray("refuse"));
        QCOMPARE(outcome.error, QStringLiteral("Le serveur a répondu par le statut 401"));
    }
}

// A window that fetches twice into one buffer reads the second page alone.
void TestTransfer::bufferEmptiedBetweenRequests()
{
    // Two replies are queued on the raw server, one for each get.
    RawServer server;
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nfirst page.");
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecond");
    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer buffer;
    http.setHost(QStringLiteral("127.0.0.1"), server.port());
    http.get(QStringLiteral("/one"), {{"Host", "example.test"}}, &buffer);
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QCOMPARE(buffer.data(), QByteArray("first page."));

    // The transfer has already closed the buffer (bodies checks this), so the caller can empty it
    // before reusing it.
    buffer.setData(QByteArray());
    http.get(QStringLiteral("/two"), {{"Host", "example.test"}}, &buffer);
    // The second get starts a new queue, so done fires a second time.
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, Timeout);
    QCOMPARE(done[1][0].toBool(), false);
    QCOMPARE(buffer.data(), QByteArray("second"));
}

// Rows give a destination that cannot be reached and, where the wording is fixed, the expected
// text.
void TestTransfer::unreachable_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("error");

    // The port is bound and then released, so nothing listens on it and a connection there is
    // refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();
    QTest::newRow("refused") << "127.0.0.1" << closedPort
                             << QStringLiteral("Connexion refusée par le serveur");
    // Port 0 cannot be connected to; the text depends on the socket layer, so only a non-empty one
    // is required.
    QTest::newRow("port 0") << "127.0.0.1" << 0 << QString();
    // An empty host cannot be looked up.
    QTest::newRow("no proxy address") << "" << 3128 << QStringLiteral("Hôte introuvable");
}

// Connection failures also end with a single done carrying the error flag.
void TestTransfer::unreachable()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, error);
    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer buffer;
    // The data column is an int, so it is narrowed to the port type here.
    http.setHost(host, static_cast<quint16>(port));
    http.get(QStringLiteral("/"), {{"Host", "example.test"}}, &buffer);

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QCOMPARE(done[0][0].toBool(), true);
    QVERIFY(!http.errorString().isEmpty());
    if (!error.isEmpty())
        QCOMPARE(http.errorString(), error);
}

// Two requests to one host share one connection, and done fires only once the second reply is
// complete.
void TestTransfer::queueGivesOneDone()
{
    RawServer server;
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\none");
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\ntwo");
    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer first;
    QBuffer second;
    http.setHost(QStringLiteral("127.0.0.1"), server.port());
    http.get(QStringLiteral("/first"), {{"Host", "example.test"}}, &first);
    http.get(QStringLiteral("/second"), {{"Host", "example.test"}}, &second);

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QCOMPARE(done[0][0].toBool(), false);
    // Only once the whole queue is through.
    QCOMPARE(first.data(), QByteArray("one"));
    QCOMPARE(second.data(), QByteArray("two"));
    // The requests are sent in queue order.
    QCOMPARE(server.requests, (QList<QByteArray>{getRequest("/first"), getRequest("/second")}));
    // A single connection carries both requests, since neither reply closes it.
    QCOMPARE(server.connections, 1);
}

// Every reply is followed by a close; the rows differ only in whether the reply says so.
void TestTransfer::serverClosingAfterEachResponse_data()
{
    QTest::addColumn<QByteArray>("connectionHeader");
    QTest::newRow("announced") << QByteArray("Connection: close\r\n");
    // The client only learns of it once it has already written the next request.
    QTest::newRow("unannounced") << QByteArray();
}

// Each request must be sent again on a new connection after the server closes the previous one.
void TestTransfer::serverClosingAfterEachResponse()
{
    QFETCH(QByteArray, connectionHeader);
    RawServer server;
    const QList<QByteArray> names = {"one", "two", "three"};
    // Content-Length is the size of the name, for example 5 for "three", and each reply is
    // followed by a close.
    for (const QByteArray& name : names)
        server.addReply("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(name.size()) + "\r\n" +
                            connectionHeader + "\r\n" + name,
                        RawServer::After::Close);
    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer buffers[3];
    http.setHost(QStringLiteral("127.0.0.1"), server.port());
    for (int i = 0; i < 3; ++i)
        http.get("/" + QString::fromLatin1(names[i]), {{"Host", "example.test"}}, &buffers[i]);

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QCOMPARE(done[0][0].toBool(), false);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(buffers[i].data(), names[i]);
    QCOMPARE(server.requests,
             (QList<QByteArray>{getRequest("/one"), getRequest("/two"), getRequest("/three")}));
    // Three connections, one per request, and each request was sent only once.
    QCOMPARE(server.connections, 3);
}

// Each get keeps the host set just before it, and the queue runs in call order even when the host
// changes between requests.
void TestTransfer::hostChangesKeepTheirOrder()
{
    RawServer a;
    RawServer b;
    a.addReply("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n1");
    b.addReply("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n2");
    a.addReply("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n3");
    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer buffer;
    const Headers headers = {{"Host", "example.test"}};
    http.setHost(QStringLiteral("127.0.0.1"), a.port());
    http.get(QStringLiteral("/one"), headers, &buffer);
    http.setHost(QStringLiteral("127.0.0.1"), b.port());
    http.get(QStringLiteral("/two"), headers, &buffer);
    http.setHost(QStringLiteral("127.0.0.1"), a.port());
    http.get(QStringLiteral("/three"), headers, &buffer);

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QCOMPARE(done[0][0].toBool(), false);
    // All three bodies are written into the one buffer in queue order, giving "123".
    QCOMPARE(buffer.data(), QByteArray("123"));
    QCOMPARE(a.requests, (QList<QByteArray>{getRequest("/one"), getRequest("/three")}));
    QCOMPARE(b.requests, QList<QByteArray>{getRequest("/two")});
}

// total is the second argument of dataReadProgress: the announced length, or 0 when the body is
// chunked.
void TestTransfer::progress_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("total");
    QTest::newRow("known length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789")
                                  << 10;
    QTest::newRow("chunked: unknown length")
        << QByteArray(
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n0123\r\n6\r\n456789\r\n0\r\n\r\n")
        << 0;
}

// The reply is trickled so that several progress reports arrive. Received counts must rise
// strictly and end at the 10 body bytes.
void TestTransfer::progress()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, total);
    RawServer server;
    server.addReply(reply, RawServer::After::Keep, true);
    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QSignalSpy progress(&http, &HttpTransfer::dataReadProgress);
    QBuffer buffer;
    http.setHost(QStringLiteral("127.0.0.1"), server.port());
    http.get(QStringLiteral("/"), {{"Host", "example.test"}}, &buffer);

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QVERIFY(progress.count() > 1);
    int previous = 0;
    for (const QList<QVariant>& report : progress) {
        // Each report must be larger than the one before; a repeated count fails here.
        QVERIFY(report[0].toInt() > previous);
        QCOMPARE(report[1].toInt(), total);
        previous = report[0].toInt();
    }
    QCOMPARE(previous, 10);
}

// The stalled server has no reply queued, so the first request stays open until abort.
void TestTransfer::abortDropsTheQueue()
{
    RawServer stalled;
    RawServer live;
    live.addReply("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlive");
    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer stale;
    QBuffer fresh;
    http.setHost(QStringLiteral("127.0.0.1"), stalled.port());
    http.get(QStringLiteral("/stale"), {{"Host", "example.test"}}, &stale);
    http.get(QStringLiteral("/never"), {{"Host", "example.test"}}, &stale);
    // Waits until the first request has reached the server; the second is still queued behind it.
    QTRY_COMPARE_WITH_TIMEOUT(stalled.requests.size(), 1, Timeout);
    // Abort drops both requests without a done, which the count of 1 below confirms.
    http.abort();

    http.setHost(QStringLiteral("127.0.0.1"), live.port());
    http.get(QStringLiteral("/fresh"), {{"Host", "example.test"}}, &fresh);
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QCOMPARE(done[0][0].toBool(), false);
    QCOMPARE(fresh.data(), QByteArray("live"));
    // The queued /never request was never sent.
    QCOMPARE(stalled.requests.size(), 1);
}

// Deleting the transfer from inside its own done handler must not crash, and the body must already
// be complete.
void TestTransfer::doneHandlerMayDeleteTheTransfer()
{
    RawServer server;
    server.addReply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    auto* http = new HttpTransfer;
    QSignalSpy destroyed(http, &QObject::destroyed);
    // Using the transfer as context ties the connection to it.
    connect(http, &HttpTransfer::done, http, [http] { delete http; });
    QBuffer buffer;
    http->setHost(QStringLiteral("127.0.0.1"), server.port());
    http->get(QStringLiteral("/"), {{"Host", "example.test"}}, &buffer);
    QTRY_COMPARE_WITH_TIMEOUT(destroyed.count(), 1, Timeout);
    QCOMPARE(buffer.data(), QByteArray("ok"));
}

// One reply failing leaves the other request running; the client is busy until both ended.
void TestTransfer::clientRepliesAreIndependent()
{
    // Both requests go through the held server acting as proxy, so each is answered or failed
    // separately.
    HeldServer server;
    PageClient client(proxyTo(server.port()));
    // busyChanged is expected once when work starts and once when the last reply ends, not once
    // per request.
    QSignalSpy busy(&client, &PageClient::busyChanged);
    const Outcome first(client.get(Plain, QStringLiteral("/un.txt")));
    PageReply* second = client.get(Plain, QStringLiteral("/deux.txt"));
    QSignalSpy secondProgress(second, &PageReply::progress);
    const Outcome secondOutcome(second);
    // Tracks whether the reply object has been deleted.
    const QPointer<PageReply> gone(second);
    QTRY_COMPARE_WITH_TIMEOUT(server.held(), 2, Timeout);
    // Two requests started, but only one busy change so far.
    QCOMPARE(busy.size(), 1);
    QVERIFY(client.isBusy());

    // The held request is named by its full address, as a proxy receives it.
    server.fail("http://www.example/un.txt");
    QTRY_VERIFY_WITH_TIMEOUT(first.finished, Timeout);
    QVERIFY(first.failed);
    QVERIFY(!first.error.isEmpty());
    QVERIFY(!first.hasPage);
    QVERIFY(!secondOutcome.finished);
    QVERIFY(client.isBusy());

    // Four Latin-1 bytes, sent unchanged to the client.
    server.answer("http://www.example/deux.txt", "d\xe9j\xe0");
    QTRY_VERIFY_WITH_TIMEOUT(secondOutcome.finished, Timeout);
    QVERIFY(!secondOutcome.failed);
    QCOMPARE(secondOutcome.error, QString());
    QCOMPARE(secondOutcome.body, QByteArray("d\xe9j\xe0"));
    // The page text is the body decoded as Latin-1.
    QCOMPARE(secondOutcome.page, QStringLiteral("déjà"));
    QVERIFY(secondOutcome.hasPage);
    // The last progress report gives received and total, both 4.
    QCOMPARE(secondProgress.last(), (QList<QVariant>{4, 4}));
    QVERIFY(!client.isBusy());
    QCOMPARE(busy.size(), 2);
    QCOMPARE(busy[0][0].toBool(), true);
    QCOMPARE(busy[1][0].toBool(), false);

    // Finished replies go away on their own.
    QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), Timeout);
}

// Options apply to the /essai request only; /simple is always sent with the defaults.
void TestTransfer::clientOptionsPerRequest_data()
{
    QTest::addColumn<qint64>("maxBody"); // 0: the default
    QTest::addColumn<int>("deadlineMs"); // 0: the default
    QTest::addColumn<bool>("discard");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QByteArray>("body");

    // "quatre" is 6 bytes, so a limit of 6 accepts it and a limit of 5 refuses it.
    QTest::newRow("defaults") << qint64(0) << 0 << false << true << QString() << QByteArray("quatre");
    QTest::newRow("body at its limit")
        << qint64(6) << 0 << false << true << QString() << QByteArray("quatre");
    QTest::newRow("body past its limit")
        << qint64(5) << 0 << false << true << QStringLiteral("Réponse du serveur trop volumineuse")
        << QByteArray();
    // A discarded body leaves an empty result, yet progress still counts all 6 bytes.
    QTest::newRow("body discarded") << qint64(0) << 0 << true << true << QString() << QByteArray();
    // The 200 ms deadline passes with the request unanswered, so answered is false and the server
    // is never told to reply.
    QTest::newRow("deadline passed") << qint64(0) << 200 << false << false
                                     << QStringLiteral("Le serveur met trop de temps à répondre")
                                     << QByteArray();
}

// Options change only their own request: the one sent beside it with the defaults keeps its
// body, and its deadline.
void TestTransfer::clientOptionsPerRequest()
{
    // Each row changes one option of the first request and checks that the second is unaffected.
    QFETCH(qint64, maxBody);
    QFETCH(int, deadlineMs);
    QFETCH(bool, discard);
    QFETCH(bool, answered);
    QFETCH(QString, error);
    QFETCH(QByteArray, body);
    HeldServer server;
    PageClient client(proxyTo(server.port()));
    RequestOptions options;
    // Zero leaves the RequestOptions default in place.
    if (maxBody > 0)
        options.maxBodySize = maxBody;
    if (deadlineMs > 0)
        options.deadlineMs = deadlineMs;
    options.discardBody = discard;
    PageReply* triedReply = client.get(Plain, QStringLiteral("/essai"), options);
    QSignalSpy triedProgress(triedReply, &PageReply::progress);
    const Outcome tried(triedReply);
    const Outcome plain(client.get(Plain, QStringLiteral("/simple")));
    // Both requests must be held before any answer, so they are in flight side by side.
    QTRY_COMPARE_WITH_TIMEOUT(server.held(), 2, Timeout);
    if (answered)
        server.answer("http://www.example/essai", "quatre");
    QTRY_VERIFY_WITH_TIMEOUT(tried.finished, Timeout);
    QCOMPARE(tried.failed, !error.isEmpty());
    QCOMPARE(tried.error, error);
    QCOMPARE(tried.body, body);
    if (discard)
        QCOMPARE(triedProgress.last(), (QList<QVariant>{6, 6}));

    // The plain request is still pending, so the tried request's deadline did not apply to it.
    QVERIFY(!plain.finished);
    server.answer("http://www.example/simple", "quatre");
    QTRY_VERIFY_WITH_TIMEOUT(plain.finished, Timeout);
    QVERIFY(!plain.failed);
    QCOMPARE(plain.body, QByteArray("quatre"));
}

// A connection refusal is reported through the reply as an error text, with no body and no page.
void TestTransfer::clientFailureText()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    // The client's proxy is a port with nothing listening.
    PageClient client(proxyTo(port));
    QSignalSpy busy(&client, &PageClient::busyChanged);
    QSignalSpy clientDone(&client, &PageClient::finished);
    const Outcome reply(client.get(Plain, QStringLiteral("/version.php")));
    QTRY_VERIFY_WITH_TIMEOUT(reply.finished, Timeout);
    QVERIFY(reply.failed);
    QCOMPARE(reply.error, QStringLiteral("Connexion refusée par le serveur"));
    QCOMPARE(reply.body, QByteArray());
    QVERIFY(!reply.hasPage);
    // One finished signal and two busy changes: on, then off after the failure.
    QCOMPARE(clientDone.size(), 1);
    QCOMPARE(busy.size(), 2);
    QVERIFY(!client.isBusy());
}

// Deleting a reply cancels its request only; the client stays usable.
void TestTransfer::clientReplyDeletedMidway()
{
    HeldServer server;
    PageClient client(proxyTo(server.port()));
    QSignalSpy busy(&client, &PageClient::busyChanged);
    QSignalSpy finished(&client, &PageClient::finished);
    auto* dropped = client.get(Plain, QStringLiteral("/abandon"));
    const Outcome kept(client.get(Plain, QStringLiteral("/garde")));
    QTRY_COMPARE_WITH_TIMEOUT(server.held(), 2, Timeout);
    // The request is still held at the server when its reply is deleted.
    delete dropped;
    // The other request keeps the client busy, with no new busy change.
    QVERIFY(client.isBusy());
    QCOMPARE(busy.size(), 1);
    server.answer("http://www.example/garde", "ok");
    QTRY_VERIFY_WITH_TIMEOUT(kept.finished, Timeout);
    QCOMPARE(kept.body, QByteArray("ok"));
    // Only the kept reply emits finished; the deleted one does not.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(busy.size(), 2);

    // The last reply deleted makes the client idle at once; the next request still goes out.
    auto* last = client.get(Plain, QStringLiteral("/dernier"));
    // A new request makes the client busy again, signalled at once.
    QCOMPARE(busy.size(), 3);
    delete last;
    // Deleting the only reply makes the client idle immediately, without waiting for the event
    // loop.
    QCOMPARE(busy.size(), 4);
    QCOMPARE(busy[3][0].toBool(), false);
    QVERIFY(!client.isBusy());
    const Outcome again(client.get(Plain, QStringLiteral("/encore")));
    // Waits for the new request to reach the server before answering it.
    QTRY_VERIFY_WITH_TIMEOUT(server.targets().contains("http://www.example/encore"), Timeout);
    server.answer("http://www.example/encore", "oui");
    QTRY_VERIFY_WITH_TIMEOUT(again.finished, Timeout);
    QCOMPARE(again.body, QByteArray("oui"));
    QCOMPARE(finished.size(), 2);
}

// A window closed while its pages load takes its client and their replies with it.
void TestTransfer::clientDeletedMidway()
{
    // The client is created on the heap so it can be deleted while a request is held.
    HeldServer server;
    auto* client = new PageClient(proxyTo(server.port()));
    QSignalSpy busy(client, &PageClient::busyChanged);
    // The pointer is cleared if the reply is deleted along with its client.
    const QPointer<PageReply> reply = client->get(Plain, QStringLiteral("/x"));
    QTRY_COMPARE_WITH_TIMEOUT(server.held(), 1, Timeout);
    delete client;
    // The reply is already gone right after the delete, so no event loop turn is needed.
    QVERIFY(reply.isNull());
}

// Generates the main function, which creates the application object and runs every test slot in
// declaration order.
QTEST_MAIN(TestTransfer)
#include "tst_net_transfer.moc"
