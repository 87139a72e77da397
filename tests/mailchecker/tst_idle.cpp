#include "common/testsupport.h"
#include "fakeimapserver.h"
#include "mail/mailidle.h"
#include "mailcheckertest.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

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
