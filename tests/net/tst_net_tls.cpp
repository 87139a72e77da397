/*
 * Checks how the program reaches sites through an HTTP proxy: the bytes and route it queues, the
 * CONNECT tunnel it opens for TLS sites with the proxy's Basic credentials, the certificate checks
 * on the far side, and which redirects it follows. The live tests chain a PageClient to a
 * TlsFront, which plays the proxy and ends the TLS, and then to a RawServer holding the scripted
 * origin replies. The front logs each CONNECT, and the server logs each request as seen inside the
 * tunnel. init clears settings and trusts the test authority through ExtraCaFile before each test.
 */
#include "common/testsupport.h"
#include "net/httptransfer.h"
#include "net/pageclient.h"
#include "net/webrequest.h"
#include "rawserver.h"
#include "replyoutcome.h"
#include "tlsfront.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

namespace {

const int Timeout = 10000;
// A name the test certificate carries, and one it does not.
const QString Trusted = QStringLiteral("secure.example");
const QString Unnamed = QStringLiteral("other.example");

// A 200 reply with an exact Content-Length, so the client knows where the body ends without the
// connection closing.
QByteArray ok(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray moved(const QByteArray& location)
{
    // The body "moved" is five bytes, matching the fixed Content-Length; it becomes the page
    // whenever a redirect is not followed.
    return "HTTP/1.1 301 Moved Permanently\r\nLocation: " + location + "\r\nContent-Length: 5\r\n\r\nmoved";
}

} // namespace

// Pages over TLS through a proxy's CONNECT tunnel, with the proxy's credentials, and the
// redirects a site moving to https sends.
class TlsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        TestEnvironment::clearSettings();
        // Trusts the authority that signed the test certificate; tunnel removes it for its
        // untrusted row.
        Settings::setValue(Settings::Key::ExtraCaFile, TestEnvironment::tlsFile("ca.pem"));
    }

    void requestBytes_data()
    {
        QTest::addColumn<bool>("proxyOn");
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QByteArray>("tunnel");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QByteArray>("bytes");

        // Through a proxy without a tunnel, the target is absolute.
        const QByteArray proxied = "GET http://secure.example/p HTTP/1.1\r\nHost: secure.example\r\n";
        // Inside the tunnel, as to the origin server itself.
        const QByteArray tunnelled = "GET /p HTTP/1.1\r\nHost: secure.example\r\n";
        const QByteArray end = "Content-Length: 0\r\n\r\n";
        const QByteArray basic = "Basic amVhbjpzM2NyZXQ="; // jean:s3cret
        QTest::newRow("plain, no login")
            << true << QString() << false << QByteArray() << QByteArray() << proxied + end;
        QTest::newRow("plain, a login: to the proxy with the request")
            << true << "jean" << false << QByteArray() << basic
            << proxied + "Proxy-Authorization: " + basic + "\r\n" + end;
        // With a tunnel the credentials ride on the route for the CONNECT and never appear in the
        // request sent through it.
        QTest::newRow("secure, a login: with the CONNECT only")
            << true << "jean" << true << QByteArray("secure.example:443") << basic << tunnelled + end;
        QTest::newRow("secure, no login")
            << true << QString() << true << QByteArray("secure.example:443") << QByteArray() << tunnelled + end;
        // Without a proxy the login is ignored: no tunnel, no authorization, and the port is the
        // site's own.
        QTest::newRow("no proxy: no credentials")
            << false << "jean" << true << QByteArray() << QByteArray()
            << "GET /p HTTP/1.1\r\nHost: secure.example\r\nReferer: https://secure.example/\r\n" + end;
    }
    void requestBytes()
    {
        QFETCH(bool, proxyOn);
        QFETCH(QString, login);
        QFETCH(bool, secure);
        QFETCH(QByteArray, tunnel);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, bytes);
        ProxySetting proxy = proxyTo(3128, login, QStringLiteral("s3cret"));
        proxy.on = proxyOn;
        HttpTransfer http;
        // Nothing is sent yet: the request sits in the queue, so its bytes and route can be
        // compared and then dropped with abort.
        webRequest(&http, proxy, Site{Trusted, secure}, QStringLiteral("/p"), nullptr,
                   QStringLiteral("https://secure.example/"));
        const QList<HttpTransfer::QueuedRequest> queued = http.queuedRequests();
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued[0].bytes, bytes);
        QCOMPARE(queued[0].route.tunnel, tunnel);
        QCOMPARE(queued[0].route.proxyAuthorization, authorization);
        QCOMPARE(queued[0].route.tlsName, secure ? Trusted : QString());
        // 3128 with a proxy; otherwise 443 or 80, depending on whether the site is secure.
        QCOMPARE(int(queued[0].port), proxyOn ? 3128 : (secure ? 443 : 80));
        http.abort();
    }

    // The proxy's credentials are the UTF-8 "login:password", whatever they hold.
    void authorizationValue()
    {
        ProxySetting proxy = proxyTo(3128, QStringLiteral("élodie"), QStringLiteral("mot:passé"));
        // Non-ASCII letters are encoded as UTF-8 before base64, and the colon inside the password
        // is passed through as is.
        QCOMPARE(proxy.authorization(), "Basic " + QByteArray("élodie:mot:passé").toBase64());
        proxy.login.clear();
        // With no login there is no header, even though the password remains.
        QCOMPARE(proxy.authorization(), QByteArray());
    }

    void tunnel_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");

        QTest::newRow("a name of the certificate") << Trusted << true << QString() << QString() << QString();
        QTest::newRow("a name it does not carry")
            << Unnamed << true << QString() << QString()
            << "Connexion sécurisée à other.example impossible : certificat refusé : il ne porte pas le nom du "
               "serveur";
        QTest::newRow("an authority not trusted")
            << Trusted << false << QString() << QString()
            << "Connexion sécurisée à secure.example impossible : certificat refusé : autorité de certification "
               "inconnue";
        QTest::newRow("the proxy's credentials") << Trusted << true << "jean"
                                                 << "s3cret" << QString();
        QTest::newRow("no credentials for a proxy that asks")
            << Trusted << true << QString() << QString() << "demande une authentification";
        QTest::newRow("wrong credentials") << Trusted << true << "jean"
                                           << "faux"
                                           << "demande une authentification";
    }
    void tunnel()
    {
        QFETCH(QString, host);
        QFETCH(bool, trustCa);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, error);
        if (!trustCa)
            Settings::remove(Settings::Key::ExtraCaFile);
        RawServer server;
        server.addReply(ok("ok"));
        TlsFront front(server.port(), TlsFront::serverConfiguration(TestEnvironment::tlsFile("server.pem"),
                                                                    TestEnvironment::tlsFile("server.key")));
        QVERIFY(front.listen());
        // The front demands credentials in the rows that expect a refusal for them and in every
        // row that gives a login, so wrong credentials meet a demanding proxy too.
        const bool asks = error.contains(QLatin1String("authentification")) || !login.isEmpty();
        if (asks)
            front.setRequiredAuthorization("Basic " + QByteArray("jean:s3cret").toBase64());

        PageClient client(proxyTo(front.port(), login, password));
        // The site is always a TLS one; the host decides whether the certificate's name matches.
        const Outcome reply(client.get(Site{host, true}, QStringLiteral("/compte.pl?pass=x")));
        QTRY_VERIFY_WITH_TIMEOUT(reply.finished, Timeout);
        if (!error.isEmpty()) {
            QVERIFY(reply.failed);
            QVERIFY2(reply.error.contains(error), qPrintable(reply.error));
            // Only the credential rows count as a refusal by the proxy; certificate failures do
            // not.
            QCOMPARE(reply.proxyRefused, error.contains(QLatin1String("authentification")));
            // A proxy refusal message starts by naming the proxy's address and port.
            if (reply.proxyRefused)
                QVERIFY2(reply.error.startsWith(QStringLiteral("Le proxy 127.0.0.1:%1 ").arg(front.port())),
                         qPrintable(reply.error));
            // Nothing of the request left the program.
            QVERIFY(server.requests.isEmpty());
            return;
        }
        QVERIFY2(!reply.failed, qPrintable(reply.error));
        QCOMPARE(reply.body, QByteArray("ok"));
        // The origin sees the request in origin form, with the Host header naming the site.
        QCOMPARE(server.requests, QList<QByteArray>{"GET /compte.pl?pass=x HTTP/1.1\r\n"
                                                    "Host: " +
                                                    host.toLatin1() + "\r\nContent-Length: 0\r\n\r\n"});
        // The front's log holds the full CONNECT text with its closing blank line, and
        // Proxy-Authorization only when the front asked for it.
        QByteArray connect =
            "CONNECT " + host.toLatin1() + ":443 HTTP/1.1\r\nHost: " + host.toLatin1() + ":443\r\n";
        if (asks)
            connect += "Proxy-Authorization: Basic " + QByteArray("jean:s3cret").toBase64() + "\r\n";
        QCOMPARE(front.connects(), QList<QByteArray>{connect + "\r\n"});
    }

    // A plain request refused by the proxy fails with the same message.
    void plainRefused()
    {
        RawServer server;
        TlsFront front(server.port(), TlsFront::serverConfiguration(TestEnvironment::tlsFile("server.pem"),
                                                                    TestEnvironment::tlsFile("server.key")));
        QVERIFY(front.listen());
        // The front demands credentials but the client has no login, and the site is plain, so the
        // refusal comes without any tunnel.
        front.setRequiredAuthorization("Basic " + QByteArray("jean:s3cret").toBase64());
        PageClient client(proxyTo(front.port()));
        const Outcome reply(client.get(Site{Trusted, false}, QStringLiteral("/")));
        QTRY_VERIFY_WITH_TIMEOUT(reply.finished, Timeout);
        QVERIFY(reply.failed);
        QVERIFY(reply.proxyRefused);
        QVERIFY2(reply.error.contains(QStringLiteral("vérifiez l'identifiant et le mot de passe du proxy")),
                 qPrintable(reply.error));
    }

    void redirects_data()
    {
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("tunnels");

        // Each row gives the scripted origin replies, the expected page body, the number of
        // requests the server sees and the number of new tunnels.
        QTest::newRow("to https on the same host")
            << QList<QByteArray>{moved("https://secure.example/neuf?a=1"), ok("ok")} << QByteArray("ok") << 2
            << 1;
        // Host names compare without regard to case.
        QTest::newRow("host named in capitals")
            << QList<QByteArray>{moved("https://SECURE.example/neuf"), ok("ok")} << QByteArray("ok") << 2
            << 1;
        // Only a move to https on the same host and default port is followed; any other move
        // returns the 301 body as the page, without failing.
        QTest::newRow("to another host") << QList<QByteArray>{moved("https://ailleurs.example/"), ok("ok")}
                                         << QByteArray("moved") << 1 << 0;
        QTest::newRow("to another port") << QList<QByteArray>{moved("https://secure.example:8443/"), ok("ok")}
                                         << QByteArray("moved") << 1 << 0;
        QTest::newRow("to plain http") << QList<QByteArray>{moved("http://secure.example/neuf"), ok("ok")}
                                       << QByteArray("moved") << 1 << 0;
        QList<QByteArray> loop;
        // MaxRedirects + 1 moves in a row: the client follows MaxRedirects of them and returns the
        // last 301, using one tunnel for all the https requests.
        for (int i = 0; i <= PageClient::MaxRedirects; ++i)
            loop << moved("https://secure.example/encore");
        QTest::newRow("at most five in a row")
            << loop << QByteArray("moved") << PageClient::MaxRedirects + 1 << 1;
    }
    void redirects()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(QByteArray, body);
        QFETCH(int, requests);
        QFETCH(int, tunnels);
        RawServer server;
        for (const QByteArray& reply : replies)
            server.addReply(reply);
        // The front is shared across tests, so tunnels are counted as the growth of its log.
        TlsFront* front = TestEnvironment::tlsFront(server.port());
        const qsizetype tunnelsBefore = front->connects().size();
        PageClient client(proxyTo(front->port()));
        // The first request is plain and goes through the proxy without a tunnel; only a followed
        // https request opens one.
        const Outcome reply(client.get(Site{Trusted, false}, QStringLiteral("/vieux")));
        QTRY_VERIFY_WITH_TIMEOUT(reply.finished, Timeout);
        QVERIFY2(!reply.failed, qPrintable(reply.error));
        QCOMPARE(reply.body, body);
        QCOMPARE(server.requests.size(), requests);
        QCOMPARE(front->connects().size() - tunnelsBefore, tunnels);
        // Followed inside the tunnel, where the request names the path alone.
        if (requests == 2)
            QVERIFY2(server.requests[1].startsWith("GET /neuf"), server.requests[1].constData());
    }
};

TAVLIN_TEST_MAIN(TlsTest)

#include "tst_net_tls.moc"
