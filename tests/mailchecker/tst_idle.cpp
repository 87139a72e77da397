#include "common/testsupport.h"
#include "fakeimapserver.h"
#include "mail/mailaccounts.h"
#include "mail/mailidle.h"
#include "mail/unreadmail.h"
#include "mailcheckertest.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

void stripStartTlsAfterFirst(FakeImapServer& relay, quint16 port)
{
    relay.relayPort = port;
    relay.relayEveryConnection = true;
    relay.fromServer = [](int connection, QByteArray bytes) {
        if (connection > 1)
            bytes.replace(" STARTTLS", "").replace(" LOGINDISABLED", "");
        return bytes;
    };
}

IdleSession::Options idleOptionsForTests(quint16 port, const QList<QSslCertificate>& authorities)
{
    IdleSession::Options options;
    options.address = QStringLiteral("localhost");
    options.port = port;
    options.caCertificates = authorities;
    options.timeoutMs = 10000;
    options.firstRetryMs = 200;
    return options;
}

namespace {

// The last count reported for `login`, -1 before any.
int lastCount(const QSignalSpy& spy, const QString& login)
{
    for (qsizetype i = spy.size() - 1; i >= 0; --i) {
        if (spy.at(i).at(0).toString() == login)
            return spy.at(i).at(1).toInt();
    }
    return -1;
}

// A scripted server offering IDLE, renewing it on request; `capabilities` replaces the list.
QByteArray idleScript(const QByteArray& line, const QByteArray& capabilities, QByteArray& tag)
{
    static const QRegularExpression tagged(QStringLiteral("^(\\w+) ([A-Z]+)"));
    const QRegularExpressionMatch match = tagged.match(QString::fromLatin1(line));
    if (line == "DONE\r\n")
        return tag + " OK idle done\r\n";
    if (!match.hasMatch())
        return "* BAD what?\r\n";
    tag = match.captured(1).toLatin1();
    const QString verb = match.captured(2);
    if (verb == QLatin1String("CAPABILITY"))
        return "* CAPABILITY " + capabilities + "\r\n" + tag + " OK\r\n";
    if (verb == QLatin1String("SEARCH"))
        return "* SEARCH 1 2\r\n" + tag + " OK\r\n";
    if (verb == QLatin1String("IDLE"))
        return "+ idling\r\n";
    return tag + " OK\r\n";
}

} // namespace

void MailCheckerTest::idleAnnouncesNewMail()
{
    QVERIFY2(m_dovecot, qPrintable(m_dovecotError));
    MailIdle idle(idleOptionsForTests(m_dovecot->port(), m_dovecot->caCertificates()));
    QSignalSpy counted(&idle, &MailIdle::counted);
    idle.watch({{QStringLiteral("one"), QStringLiteral("freebox"), true},
                {QStringLiteral("two"), QString(), false}}); // unknown: not watched
    QTRY_COMPARE_WITH_TIMEOUT(lastCount(counted, QStringLiteral("one")), 1, 10000);

    QProcess doveadm;
    doveadm.setProcessChannelMode(QProcess::MergedChannels);
    doveadm.start(QStringLiteral("doveadm"),
                  {QStringLiteral("-c"), m_dovecot->configFile(), QStringLiteral("save"),
                   QStringLiteral("-u"), QStringLiteral("one")});
    doveadm.write("From: a@example.org\r\nSubject: new\r\n\r\nhello\r\n");
    doveadm.closeWriteChannel();
    QVERIFY(doveadm.waitForFinished(10000));
    QCOMPARE(doveadm.exitCode(), 0);
    // Told by the server while idling: no pass is needed.
    QTRY_COMPARE_WITH_TIMEOUT(lastCount(counted, QStringLiteral("one")), 2, 10000);
    QCOMPARE(lastCount(counted, QStringLiteral("two")), -1);

    // A dropped connection comes back by itself.
    const qsizetype before = counted.size();
    QProcess::execute(QStringLiteral("doveadm"), {QStringLiteral("-c"), m_dovecot->configFile(),
                                                  QStringLiteral("kick"), QStringLiteral("one")});
    QTRY_VERIFY_WITH_TIMEOUT(counted.size() > before, 10000);
    QCOMPARE(lastCount(counted, QStringLiteral("one")), 2);

    idle.stop();
    QVERIFY(!idle.isWatching());
}

void MailCheckerTest::idleRenewsAndRespectsTheServer_data()
{
    QTest::addColumn<QByteArray>("capabilities");
    QTest::addColumn<bool>("idles");
    QTest::newRow("with IDLE") << QByteArray("IMAP4rev1 IDLE") << true;
    QTest::newRow("without IDLE") << QByteArray("IMAP4rev1") << false;
}

// IDLE is renewed before the server's limit; a server without it gets one count and is left
// to the periodic pass.
void MailCheckerTest::idleRenewsAndRespectsTheServer()
{
    QFETCH(QByteArray, capabilities);
    QFETCH(bool, idles);
    FakeImapServer server;
    server.greeting = "* OK ready\r\n";
    QByteArray tag;
    server.answer = [&](const QByteArray& line) { return idleScript(line, capabilities, tag); };
    IdleSession::Options options = idleOptionsForTests(server.port());
    options.reidleMs = 200;
    IdleSession session(options, QStringLiteral("demo"), "freebox");
    QSignalSpy counted(&session, &IdleSession::counted);
    QSignalSpy unsupported(&session, &IdleSession::unsupported);
    session.start();
    QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 1, 10000);
    QCOMPARE(counted[0][1].toInt(), 2);
    if (idles) {
        QTRY_VERIFY_WITH_TIMEOUT(server.received.count("IDLE\r\n") >= 3, 10000);
        QVERIFY(server.received.count("DONE\r\n") >= 2);
        QCOMPARE(unsupported.size(), 0);
    } else {
        QTRY_COMPARE(unsupported.size(), 1);
        QTest::qWait(500);
        QVERIFY(!server.received.contains("IDLE"));
    }
    QCOMPARE(server.connections, 1);
}

void MailCheckerTest::idleStopsAfterARefusedLogin_data()
{
    QTest::addColumn<QByteArray>("loginReply"); // "%t" stands for the command's tag
    QTest::addColumn<bool>("stops");
    QTest::newRow("NO") << QByteArray("%t NO Invalid credentials\r\n") << true;
    QTest::newRow("AUTHENTICATIONFAILED")
        << QByteArray("%t NO [AUTHENTICATIONFAILED] Authentication failed.\r\n") << true;
    QTest::newRow("server going away") << QByteArray("* BYE shutting down\r\n") << false;
}

// A provider may lock an account that keeps trying a wrong password: a refused login is not
// tried again by IDLE (the periodic pass keeps its one try); a server that merely went away is.
void MailCheckerTest::idleStopsAfterARefusedLogin()
{
    QFETCH(QByteArray, loginReply);
    QFETCH(bool, stops);
    const auto script = [](const QByteArray& reply) {
        return [reply](const QByteArray& line) {
            const QByteArray tag = line.left(line.indexOf(' '));
            return line.contains(" LOGIN ") ? QByteArray(reply).replace("%t", tag) : tag + " OK\r\n";
        };
    };
    FakeImapServer server;
    server.greeting = "* OK [CAPABILITY IMAP4rev1 IDLE] ready\r\n";
    server.answer = script(loginReply);
    // Drops every login: reconnected to by the same clock, it shows how long a retry takes.
    FakeImapServer control;
    control.greeting = server.greeting;
    control.answer = script("* BYE shutting down\r\n");

    IdleSession session(idleOptionsForTests(server.port()), QStringLiteral("demo"), "wrong");
    IdleSession retrying(idleOptionsForTests(control.port()), QStringLiteral("demo"), "wrong");
    QSignalSpy refused(&session, &IdleSession::refused);
    session.start();
    retrying.start();
    QTRY_VERIFY_WITH_TIMEOUT(control.connections >= 3, 10000);
    if (stops) {
        QCOMPARE(server.connections, 1);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0][0].toString(), QStringLiteral("demo"));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(server.connections >= 3, 10000);
        QCOMPARE(refused.size(), 0);
    }
    QCOMPARE(server.received.count("LOGIN"), server.connections);
}

void MailCheckerTest::startTlsSeenOnceIsRequiredEverAfter_data()
{
    QTest::addColumn<bool>("passFirst"); // who meets the server first: the pass or the watch
    QTest::newRow("seen by the pass") << true;
    QTest::newRow("seen by the watch") << false;
}

// Someone between us and Dovecot resets the connections and takes STARTTLS out of every one
// after the first: whichever session saw it first, neither the watch, reconnecting again and
// again, nor the next pass ever sends the password in clear.
void MailCheckerTest::startTlsSeenOnceIsRequiredEverAfter()
{
    QFETCH(bool, passFirst);
    QVERIFY2(m_dovecot, qPrintable(m_dovecotError));
    FakeImapServer relay;
    stripStartTlsAfterFirst(relay, m_dovecot->port());
    storeAccounts({{QStringLiteral("two"), QStringLiteral("freebox")}});
    EventRecorder recorder;
    MailChecker checker(QStringLiteral("localhost"), relay.port());
    recorder.listen(checker);
    checker.setCaCertificates(m_dovecot->caCertificates());
    MailIdle idle(idleOptionsForTests(relay.port(), m_dovecot->caCertificates()));
    idle.setStartTlsMemory(checker.startTlsMemory());
    QSignalSpy counted(&idle, &MailIdle::counted);
    QSignalSpy passSeen(&checker, &MailChecker::secureServerSeen);
    QSignalSpy idleSeen(&idle, &MailIdle::secureServerSeen);
    const QList<MailboxCredentials> mailboxes{{QStringLiteral("two"), QStringLiteral("freebox"), true}};

    if (passFirst) {
        QVERIFY(runOnePass(checker, recorder));
        checker.stop();
        QCOMPARE(recorder.events, (QStringList{QStringLiteral("two:2"), QStringLiteral("done")}));
        relay.received.clear();
        idle.watch(mailboxes);
    } else {
        idle.watch(mailboxes);
        QTRY_COMPARE_WITH_TIMEOUT(lastCount(counted, QStringLiteral("two")), 2, 10000);
        relay.resetConnections();
        relay.received.clear();
    }
    const int secured = relay.connections;
    // A watch that logs in stays connected: the password in clear ends the wait at once.
    QTRY_VERIFY_WITH_TIMEOUT(relay.connections >= secured + 2 || relay.received.contains("LOGIN"), 10000);
    QVERIFY2(!relay.received.contains("LOGIN"), relay.received.constData());
    relay.resetConnections();
    QTRY_VERIFY_WITH_TIMEOUT(relay.connections >= secured + 3 || relay.received.contains("LOGIN"), 10000);
    QVERIFY2(!relay.received.contains("LOGIN"), relay.received.constData());
    QCOMPARE(counted.size(), passFirst ? 0 : 1);

    recorder.events.clear();
    QTest::ignoreMessage(QtDebugMsg, "MailChecker : Le serveur ne propose plus de connexion sécurisée.");
    QVERIFY(runOnePass(checker, recorder));
    checker.stop();
    idle.stop();
    QCOMPARE(recorder.events,
             (QStringList{QStringLiteral("two:connexion sécurisée impossible"), QStringLiteral("done")}));
    QVERIFY2(!relay.received.contains("LOGIN"), relay.received.constData());
    // Learnt once, by whoever saw it, to be kept in the settings.
    QCOMPARE(passSeen.size(), passFirst ? 1 : 0);
    QCOMPARE(idleSeen.size(), passFirst ? 0 : 1);
}

namespace {
// A loopback port nobody listens on: connections to it are refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

void MailCheckerTest::idleRetryDelays_data()
{
    QTest::addColumn<bool>("refuses");  // nothing listens: the server is being restarted
    QTest::addColumn<int>("dropAfterMs"); // else the server drops each session this long into IDLE
    QTest::addColumn<int>("stableMs");
    QTest::addColumn<QList<int>>("delays");
    QTest::newRow("dropped at once: it grows") << false << 0 << 60000 << QList<int>{100, 200, 400, 800};
    QTest::newRow("dropped after staying up: it starts over") << false << 800 << 100 << QList<int>{100, 100, 100};
    QTest::newRow("refused: capped") << true << 0 << 60000 << QList<int>{100, 200, 250, 250};
}

// A server that drops every session soon after the login is not logged into every few seconds
// for ever; one being restarted is tried often enough to be counted soon after it is back.
void MailCheckerTest::idleRetryDelays()
{
    QFETCH(bool, refuses);
    QFETCH(int, dropAfterMs);
    QFETCH(int, stableMs);
    QFETCH(QList<int>, delays);
    FakeImapServer server;
    server.greeting = "* OK ready\r\n";
    QByteArray tag;
    server.answer = [&](const QByteArray& line) {
        if (line.contains(" IDLE"))
            QTimer::singleShot(dropAfterMs, &server, [&server] { server.resetConnections(); });
        return idleScript(line, "IMAP4rev1 IDLE", tag);
    };
    IdleSession::Options options = idleOptionsForTests(refuses ? closedPort() : server.port());
    options.firstRetryMs = 100;
    options.refusedRetryMs = 250;
    options.stableMs = stableMs;
    IdleSession session(options, QStringLiteral("demo"), "freebox");
    QSignalSpy scheduled(&session, &IdleSession::retryScheduled);
    QSignalSpy counted(&session, &IdleSession::counted);
    session.start();
    QTRY_VERIFY_WITH_TIMEOUT(scheduled.size() >= delays.size(), 20000);
    QList<int> seen;
    for (qsizetype i = 0; i < delays.size(); ++i)
        seen << scheduled.at(i).at(1).toInt();
    QCOMPARE(seen, delays);
    // Counted each time it was up.
    QCOMPARE(counted.isEmpty(), refuses);
}

// A watch down for longer than a pass says so in the tray's tool tip until it counts again.
void MailCheckerTest::idleDownShowsInTheToolTip()
{
    const quint16 port = closedPort();
    UnreadMail model;
    model.record(QStringLiteral("demo"), 1, QString());
    model.finishPass();
    IdleSession::Options options = idleOptionsForTests(port);
    options.firstRetryMs = 100;
    options.refusedRetryMs = 200;
    options.downNoticeMs = 300;
    IdleSession session(options, QStringLiteral("demo"), "freebox");
    connect(&session, &IdleSession::counted, &model, &UnreadMail::update);
    connect(&session, &IdleSession::reconnecting, &model, &UnreadMail::setReconnecting);
    QSignalSpy reconnecting(&session, &IdleSession::reconnecting);
    session.start();
    QTRY_COMPARE_WITH_TIMEOUT(model.failures(), QStringList{QStringLiteral("demo : reconnexion…")}, 10000);
    QCOMPARE(reconnecting.size(), 1);

    FakeImapServer server(port);
    QCOMPARE(server.port(), port);
    server.greeting = "* OK ready\r\n";
    QByteArray tag;
    server.answer = [&](const QByteArray& line) { return idleScript(line, "IMAP4rev1 IDLE", tag); };
    QTRY_COMPARE_WITH_TIMEOUT(model.failures(), QStringList(), 10000);
    QCOMPARE(model.unread(), (QList<QPair<QString, int>>{{QStringLiteral("demo"), 2}}));
    QCOMPARE(reconnecting.size(), 2);
    QCOMPARE(reconnecting.at(1).at(1).toBool(), false);
}

namespace {
// The keepalive settings of this process's socket connected to 127.0.0.1:`peerPort`, read back
// from the system as "on idle interval count"; empty while there is none.
QString keepAliveTo(quint16 peerPort)
{
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != peerPort)
            continue;
        int values[4] = {};
        socklen_t length = sizeof(int);
        getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &values[0], &length);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &values[1], &length);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &values[2], &length);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &values[3], &length);
        return QStringLiteral("%1 %2 %3 %4").arg(values[0]).arg(values[1]).arg(values[2]).arg(values[3]);
    }
    return QString();
}
} // namespace

void MailCheckerTest::everyConnectionIsKeptAlive_data()
{
    QTest::addColumn<bool>("pass"); // the periodic pass, else a watch
    QTest::newRow("pass") << true;
    QTest::newRow("watch") << false;
}

// A connection that died silently during sleep is found within two minutes, not at the next reply
// awaited; the server here says nothing, so that the connection stays open to be looked at.
void MailCheckerTest::everyConnectionIsKeptAlive()
{
    QFETCH(bool, pass);
    FakeImapServer server;
    // On, probing after 60 s of silence, every 10 s, giving up after 3 unanswered.
    const QString expected = QStringLiteral("1 60 10 3");
    if (pass) {
        storeAccounts({{QStringLiteral("demo"), QStringLiteral("freebox")}});
        MailChecker checker(QStringLiteral("localhost"), server.port());
        checker.setMailboxes(MailAccounts::credentials());
        checker.start();
        QTRY_COMPARE_WITH_TIMEOUT(keepAliveTo(server.port()), expected, 10000);
        checker.stop();
    } else {
        IdleSession session(idleOptionsForTests(server.port()), QStringLiteral("demo"), "freebox");
        session.start();
        QTRY_COMPARE_WITH_TIMEOUT(keepAliveTo(server.port()), expected, 10000);
    }
}
