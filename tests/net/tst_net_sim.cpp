/*
 * Drives the provider simulator over real sockets and checks the exact replies it sends and the
 * request log it keeps. Client writes raw request bytes and decodes every answer with the
 * program's own HttpParser, so pipelined replies arriving in one read become separate entries.
 * initTestCase redirects both QSettings formats into a private folder and starts the simulator
 * once for the whole run; init then clears settings and the log and restores version "2.1" and
 * kept-alive connections before each test. Two tests also route the program's HttpTransfer to the
 * simulator, one directly and one through the loopback proxy front.
 */
#include "common/testsupport.h"
#include "common/wiretarget.h"
#include "net/httpparser.h"
#include "net/httptransfer.h"
#include "net/webrequest.h"
#include "providersim.h"

#include "base/buildconstants.h"
#include "base/settings.h"

#include <QBuffer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

const int Timeout = 5000;

// Reads a page built in as a Qt resource; a name that cannot be opened gives an empty array, which
// callers check where it matters.
QByteArray resource(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Speaks raw bytes to the simulator and reads its answers with the same parser the program uses.
class Client : public QObject
{
public:
    // Connecting starts at once; bytes written before the connection is up are held in the
    // socket's buffer and go out once it is.
    explicit Client(quint16 port)
    {
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { closed = true; });
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }

    void send(const QByteArray& bytes) { m_socket.write(bytes); }

    struct Reply
    {
        int status = 0;
        QByteArray contentType;
        QByteArray connection;
        qint64 contentLength = -1;
        QByteArray body;
    };
    QList<Reply> replies;
    bool closed = false;

private:
    void read()
    {
        const QByteArray bytes = m_socket.readAll();
        qsizetype pos = 0;
        // feed returns how many bytes it consumed, so one read can hold several replies, or the
        // end of one and the start of the next; the loop stops at a parse error.
        while (pos < bytes.size() && !m_parser.hasError()) {
            pos += m_parser.feed(bytes.constData() + pos, bytes.size() - pos);
            // A body can arrive over several reads, so it is gathered in m_body until the message
            // completes.
            m_body += m_parser.takeBody();
            if (!m_parser.messageComplete())
                continue;
            replies.append({m_parser.statusCode(), m_parser.header("Content-Type"),
                            m_parser.header("Connection"), m_parser.contentLength(), m_body});
            m_body.clear();
            // Readies the parser for the next reply on the same connection, which pipelined
            // requests need.
            m_parser.nextMessage();
        }
    }

    QTcpSocket m_socket;
    HttpParser m_parser{HttpParser::Kind::Response};
    QByteArray m_body;
};

QByteArray request(const QByteArray& target, const QByteArray& host)
{
    // Always a GET declaring an empty body, so the simulator has a complete request at the blank
    // line.
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 0\r\n\r\n";
}

} // namespace

class TestSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void versionPage_data();
    void versionPage();
    void subscriberPages_data();
    void subscriberPages();
    void unknownPlaces_data();
    void unknownPlaces();
    void pipelinedRequests();
    void recordsRequestBytes();
    void closeAfterResponse();
    void boundedRequests();

private:
    QTemporaryDir m_settingsDir;
    ProviderSim m_sim;
};

void TestSim::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
    QVERIFY(m_settingsDir.isValid());
    // Both formats are redirected because the plain QSettings() in init uses the native one; no
    // test may touch the user's real settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    // The simulator listens once for the whole run; each test opens its own connections to it.
    QVERIFY(m_sim.listen());
    QVERIFY(m_sim.port() != 0);
}

void TestSim::init()
{
    QSettings().clear();
    m_sim.clearRequests();
    m_sim.setVersion("2.1");
    m_sim.setCloseAfterResponse(false);
}

void TestSim::versionPage_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("version");
    const QByteArray web = TAVLIN_WEB_HOST;
    QTest::newRow("origin form") << QByteArray("/version.php") << web << QByteArray("2.1");
    QTest::newRow("proxy form") << "http://" + web + "/version.php" << web << QByteArray("2.1");
    // The absolute target decides the site even when the Host header names another one.
    QTest::newRow("proxy form routed by target")
        << "http://" + web + "/version.php" << QByteArray("elsewhere.example") << QByteArray("2.1");
    QTest::newRow("Host with port") << QByteArray("/version.php") << web + ":80" << QByteArray("2.1");
    // The version is sent verbatim, trailing CRLF included, and Content-Length counts those two
    // bytes: five for "2.0\r\n".
    QTest::newRow("line break kept") << QByteArray("/version.php") << web << QByteArray("2.0\r\n");
}

void TestSim::versionPage()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, version);
    m_sim.setVersion(version);
    Client client(m_sim.port());
    client.send(request(target, host));
    QTRY_COMPARE_WITH_TIMEOUT(client.replies.size(), 1, Timeout);
    QCOMPARE(client.replies[0].status, 200);
    QCOMPARE(client.replies[0].contentType, QByteArray("text/plain"));
    QCOMPARE(client.replies[0].body, version);
    QCOMPARE(client.replies[0].contentLength, version.size());
}

void TestSim::subscriberPages_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("good account") << QByteArray("login=jdupont&pass=freebox") << true;
    // Values are percent-decoded before comparison: %74 and %62 give back the accepted login and
    // password.
    QTest::newRow("percent-encoded values") << QByteArray("login=jdupon%74&pass=free%62ox") << true;
    QTest::newRow("wrong password") << QByteArray("login=jdupont&pass=freebox2") << false;
    QTest::newRow("no password") << QByteArray("login=jdupont") << false;
    QTest::newRow("unknown login") << QByteArray("login=nobody&pass=freebox") << false;
    // A login holding a path is refused like any unknown login.
    QTest::newRow("login climbing out") << QByteArray("login=../compte.pl/jdupont&pass=freebox") << false;
    // Unencoded, "&" cuts the password short, as it would on the real site.
    QTest::newRow("raw ampersand") << QByteArray("login=jdupont&pass=free&box") << false;
}

void TestSim::subscriberPages()
{
    QFETCH(QByteArray, query);
    QFETCH(bool, accepted);
    const QByteArray page = resource(QStringLiteral(":/pages/subscriber/test/compte.pl/jdupont.html"));
    const QByteArray failed = resource(QStringLiteral(":/pages/subscriber/login_failed.html"));
    QVERIFY(!page.isEmpty());
    QVERIFY(failed.contains("incorrect"));

    Client client(m_sim.port());
    // An absolute target, as a proxy would receive it.
    client.send(request("http://" TAVLIN_SUBSCRIBER_HOST "/test/compte.pl?" + query, TAVLIN_SUBSCRIBER_HOST));
    QTRY_COMPARE_WITH_TIMEOUT(client.replies.size(), 1, Timeout);
    // The provider answers a refused login with an ordinary page.
    QCOMPARE(client.replies[0].status, 200);
    QCOMPARE(client.replies[0].contentType, QByteArray("text/html; charset=iso-8859-1"));
    // Refused and accepted logins both get status 200 and the same content type; only the body
    // tells them apart.
    QCOMPARE(client.replies[0].body, accepted ? page : failed);
}

void TestSim::unknownPlaces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    // Unknown hosts and pages get 404; requests that are not a GET or not HTTP get 400.
    QTest::newRow("unknown host") << request("http://nowhere.example/version.php", "nowhere.example") << 404;
    QTest::newRow("unknown web page") << request("/nothing.php", TAVLIN_WEB_HOST) << 404;
    QTest::newRow("subscriber page without login")
        << request("/test/compte.pl", TAVLIN_SUBSCRIBER_HOST) << 404;
    QTest::newRow("not a GET") << QByteArray("POST /version.php HTTP/1.1\r\nHost: " TAVLIN_WEB_HOST
                                             "\r\nContent-Length: 0\r\n\r\n")
                               << 400;
    QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << 400;
}

void TestSim::unknownPlaces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    Client client(m_sim.port());
    client.send(bytes);
    QTRY_COMPARE_WITH_TIMEOUT(client.replies.size(), 1, Timeout);
    QCOMPARE(client.replies[0].status, status);
    // Error replies also carry a body, and its length must match Content-Length.
    QVERIFY(!client.replies[0].body.isEmpty());
    QCOMPARE(client.replies[0].contentLength, client.replies[0].body.size());
}

void TestSim::pipelinedRequests()
{
    Client client(m_sim.port());
    const QByteArray first = request("/version.php", TAVLIN_WEB_HOST);
    const QByteArray second = request("/nothing.php", TAVLIN_WEB_HOST);
    // Both requests go in one write; the replies must come back in order on the same connection,
    // which stays open.
    client.send(first + second);
    QTRY_COMPARE_WITH_TIMEOUT(client.replies.size(), 2, Timeout);
    QCOMPARE(client.replies[0].body, QByteArray("2.1"));
    QCOMPARE(client.replies[1].status, 404);
    // The log holds each request's exact bytes, cut at its blank line.
    QCOMPARE(m_sim.requests(), (QList<QByteArray>{first, second}));
    QVERIFY(!client.closed);
}

void TestSim::recordsRequestBytes()
{
    // Through the proxy front: the subscriber site is reached through a CONNECT tunnel, and
    // inside its TLS goes the request as to the site itself.
    TestEnvironment::useLoopbackProxy(m_sim.port());
    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer buffer;
    const QString path = QStringLiteral("/test/compte.pl?login=") +
                         encodeQueryValue(QStringLiteral("jdupont")) + QStringLiteral("&pass=") +
                         encodeQueryValue(QStringLiteral("freebox"));
    // Login and password go through encodeQueryValue as the program builds them; plain letters
    // come out unchanged, which the logged target below relies on.
    webRequest(&http, storedProxy(), Sites::subscriber(), path, &buffer);

    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QVERIFY2(!done[0][0].toBool(), qPrintable(http.errorString()));
    // The CONNECT check applies only when the subscriber site is reached over TLS.
    if (Sites::subscriber().secure)
        QCOMPARE(TestEnvironment::tlsFront(m_sim.port())->connects(),
                 QList<QByteArray>{"CONNECT " TAVLIN_SUBSCRIBER_HOST ":443 HTTP/1.1\r\n"
                                   "Host: " TAVLIN_SUBSCRIBER_HOST ":443\r\n\r\n"});
    // The simulator logs the request as seen inside the tunnel, with the target prefix that
    // proxiedTargetBase gives for the subscriber site.
    QCOMPARE(m_sim.requests(),
             QList<QByteArray>{"GET " + proxiedTargetBase(Sites::subscriber()) +
                               "/test/compte.pl?login=jdupont&pass=freebox HTTP/1.1\r\n"
                               "Host: " TAVLIN_SUBSCRIBER_HOST "\r\nContent-Length: 0\r\n\r\n"});
    QCOMPARE(buffer.data(), resource(QStringLiteral(":/pages/subscriber/test/compte.pl/jdupont.html")));
}

void TestSim::closeAfterResponse()
{
    m_sim.setCloseAfterResponse(true);
    Client client(m_sim.port());
    client.send(request("/version.php", TAVLIN_WEB_HOST));
    // With closing switched on, the simulator closes after one reply and says so in the Connection
    // header.
    QTRY_VERIFY_WITH_TIMEOUT(client.closed, Timeout);
    QCOMPARE(client.replies.size(), 1);
    QCOMPARE(client.replies[0].connection, QByteArray("close"));

    m_sim.clearRequests();
    HttpTransfer http;
    QSignalSpy done(&http, &HttpTransfer::done);
    QBuffer buffer;
    http.setHost(QStringLiteral("127.0.0.1"), m_sim.port());
    for (int i = 0; i < 2; ++i)
        http.get(QStringLiteral("/version.php"), {{"Host", TAVLIN_WEB_HOST}}, &buffer);
    // done comes once, after the whole queue, with false meaning no error; both bodies go into the
    // same buffer, hence "2.12.1".
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QCOMPARE(done[0][0].toBool(), false);
    QCOMPARE(buffer.data(), QByteArray("2.12.1"));
    QCOMPARE(m_sim.requests().size(), 2);
}

// Serving the demo for hours: an oversized request is refused, and the log keeps the newest.
void TestSim::boundedRequests()
{
    Client big(m_sim.port());
    // A declared 3,000,000-byte body is refused with 413 and the connection closed, and the
    // refused request is not logged.
    big.send("POST /horde/imp/redirect.php HTTP/1.1\r\nHost: " TAVLIN_WEB_HOST
             "\r\nContent-Length: 3000000\r\n\r\n" +
             QByteArray(3000000, 'x'));
    QTRY_VERIFY_WITH_TIMEOUT(big.closed, Timeout);
    QCOMPARE(big.replies.size(), 1);
    QCOMPARE(big.replies[0].status, 413);
    QVERIFY(m_sim.requests().isEmpty());

    Client many(m_sim.port());
    QByteArray burst;
    // All 1100 pipelined requests get answers, but the log keeps only the newest 1000, so its last
    // entry is n=1099.
    for (int i = 0; i < 1100; ++i)
        burst += request("/version.php?n=" + QByteArray::number(i), TAVLIN_WEB_HOST);
    many.send(burst);
    QTRY_COMPARE_WITH_TIMEOUT(many.replies.size(), 1100, Timeout);
    QCOMPARE(m_sim.requests().size(), 1000);
    QVERIFY(m_sim.requests().last().startsWith("GET /version.php?n=1099 "));
}

QTEST_MAIN(TestSim)
#include "tst_net_sim.moc"
