#include "base/settings.h"
#include "common/testsupport.h"
#include "droppingrelay.h"
#include "fakeimapserver.h"
#include "imapsim.h"
#include "mail/mailaccounts.h"
#include "mail/mailchecker.h"
#include "mail/mailidle.h"
#include "mailcheckertest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {

const QByteArray SpecialPassword("pa ss\"w\\rd");
const QByteArray EightBitPassword("m\xc3\xb6tdep\xc3\xa4sse");

// The canned reply to one command line of FakeImapServer; "%t" stands for the command's tag.
QByteArray scriptedAnswer(const QVariantMap& replies, const QByteArray& line, QByteArray& lastTag,
                          QByteArray& lastVerb)
{
    static const QRegularExpression tagged(QStringLiteral("^(a\\d+) ([A-Z]+)"));
    const QRegularExpressionMatch match = tagged.match(QString::fromLatin1(line));
    if (match.hasMatch()) {
        lastTag = match.captured(1).toLatin1();
        lastVerb = match.captured(2).toLatin1();
    }
    if (line.endsWith("}\r\n"))
        return "+ go on\r\n";
    QByteArray reply = replies.value(QString::fromLatin1(lastVerb), QStringLiteral("%t BAD what?\r\n"))
                           .toString()
                           .toLatin1();
    return reply.replace("%t", lastTag);
}

QVariantMap normalReplies()
{
    return {{QStringLiteral("CAPABILITY"), QStringLiteral("* CAPABILITY IMAP4rev1\r\n%t OK done\r\n")},
            {QStringLiteral("LOGIN"), QStringLiteral("%t OK Logged in\r\n")},
            {QStringLiteral("EXAMINE"),
             QStringLiteral(
                 "* FLAGS (\\Seen)\r\n* 3 EXISTS\r\n* OK [UIDVALIDITY 1] ok\r\n%t OK [READ-ONLY] done\r\n")},
            {QStringLiteral("SEARCH"), QStringLiteral("* SEARCH 2 3\r\n%t OK done\r\n")},
            {QStringLiteral("LOGOUT"), QStringLiteral("* BYE\r\n%t OK\r\n")}};
}

} // namespace

void EventRecorder::listen(MailChecker& checker)
{
    connect(&checker, &MailChecker::mailboxChecked, this,
            [this](const QString& login, int unread, const QString& failure) {
                events << login + QLatin1Char(':') + (failure.isEmpty() ? QString::number(unread) : failure);
            });
    connect(&checker, &MailChecker::passFinished, this, [this] { events << QStringLiteral("done"); });
}

MailboxOutcome checkWhileServing(MailChecker& checker, const QString& login, const QString& password)
{
    MailboxOutcome count{-1, {}, false, {}};
    std::unique_ptr<QThread> worker(QThread::create([&] { count = checker.checkMailbox(login, password); }));
    worker->start();
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 60000))
        qFatal("the check never ended");
    return count;
}

bool runOnePass(MailChecker& checker, EventRecorder& recorder, int timeoutMs)
{
    checker.setMailboxes(MailAccounts::credentials());
    checker.start();
    return QTest::qWaitFor([&] { return recorder.events.contains(QStringLiteral("done")); }, timeoutMs);
}

void storeAccounts(const QList<QPair<QString, QString>>& accounts)
{
    for (const auto& [login, password] : accounts)
        Settings::setPassword(Settings::Key::mailbox(login), password);
}

void MailCheckerTest::initTestCase()
{
    m_dovecot = std::make_unique<DovecotHarness>();
    const QList<DovecotHarness::User> users{{"zero", 0, "freebox"},          {"one", 1, "freebox"},
                                            {"two", 2, "freebox"},           {"many", 150, "freebox"},
                                            {"huge", 1000, "freebox"},       {"special", 1, SpecialPassword},
                                            {"accent", 2, EightBitPassword}, {"fresh", 0, "freebox"}};
    if (!m_dovecot->start(users, m_dovecotError))
        m_dovecot.reset();
}

void MailCheckerTest::init()
{
    TestEnvironment::clearSettings();
}

void MailCheckerTest::dialogue_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QVariantMap>("replies");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("notSent");

    const QByteArray greeting("* OK [CAPABILITY IMAP4rev1] ready\r\n");
    QVariantMap replies = normalReplies();
    QTest::newRow("counted, quoted login")
        << greeting << replies << SpecialPassword << 2 << QString()
        << QByteArray("LOGIN \"demo\" \"pa ss\\\"w\\\\rd\"\r\n") << QByteArray();
    // A read-write session would take the \Recent flags from the user's own mail client.
    QTest::newRow("inbox opened read-only") << greeting << replies << QByteArray("freebox") << 2 << QString()
                                            << QByteArray(" EXAMINE INBOX\r\n") << QByteArray("SELECT");
    QTest::newRow("8-bit password as a literal")
        << greeting << replies << EightBitPassword << 2 << QString()
        << QByteArray("LOGIN \"demo\" {12}\r\n" + EightBitPassword + "\r\n") << QByteArray();
    QTest::newRow("capabilities asked when the greeting has none")
        << QByteArray("* OK ready\r\n") << replies << QByteArray("freebox") << 2 << QString()
        << QByteArray("a001 CAPABILITY\r\na002 LOGIN") << QByteArray();

    replies = normalReplies();
    replies[QStringLiteral("LOGIN")] = QStringLiteral("%t NO [AUTHENTICATIONFAILED] LOOK OK?\r\n");
    QTest::newRow("refusal holding the letters OK")
        << greeting << replies << QByteArray("freebox") << 0
        << QStringLiteral("MailChecker : Echec à l'identification.") << QByteArray() << QByteArray("SELECT");

    QTest::newRow("no LOGIN in clear when disabled")
        << QByteArray("* OK [CAPABILITY IMAP4rev1 LOGINDISABLED] ready\r\n") << normalReplies()
        << QByteArray("freebox") << 0
        << QStringLiteral("MailChecker : Le serveur refuse l'identification sans connexion sécurisée.")
        << QByteArray() << QByteArray("LOGIN");

    replies = normalReplies();
    QString many = QStringLiteral("* SEARCH");
    for (int n = 1; n <= 300; ++n)
        many += QLatin1Char(' ') + QString::number(n);
    replies[QStringLiteral("SEARCH")] = many + QStringLiteral("\r\n* SEARCH 301 302\r\n%t OK done\r\n");
    QTest::newRow("search result longer than 255 bytes, over two responses")
        << greeting << replies << QByteArray("freebox") << 302 << QString() << QByteArray() << QByteArray();

    replies = normalReplies();
    replies[QStringLiteral("EXAMINE")] = QStringLiteral("%t NO no such mailbox\r\n");
    QTest::newRow("examine refused")
        << greeting << replies << QByteArray("freebox") << 0
        << QStringLiteral("MailChecker : Réponse inattendue du serveur : EXAMINE INBOX refusé")
        << QByteArray() << QByteArray("SEARCH");

    // Every line short, the whole far past any mailbox's real answer.
    replies = normalReplies();
    QString flood;
    const QString floodLine =
        QStringLiteral("* SEARCH ") + QString(1000, QLatin1Char('7')) + QStringLiteral("\r\n");
    for (int n = 0; n < 1100; ++n)
        flood += floodLine;
    replies[QStringLiteral("SEARCH")] = flood + QStringLiteral("%t OK done\r\n");
    QTest::newRow("search flood")
        << greeting << replies << QByteArray("freebox") << 0
        << QStringLiteral("MailChecker : Réponse inattendue du serveur : réponse trop volumineuse")
        << QByteArray() << QByteArray("LOGOUT");

    QTest::newRow("greeting says bye")
        << QByteArray("* BYE too busy\r\n") << normalReplies() << QByteArray("freebox") << 0
        << QStringLiteral("MailChecker : Réponse inattendue du serveur : too busy") << QByteArray()
        << QByteArray("LOGIN");
}

void MailCheckerTest::dialogue()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QVariantMap, replies);
    QFETCH(QByteArray, password);
    QFETCH(int, count);
    QFETCH(QString, message);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, notSent);

    FakeImapServer server;
    server.greeting = greeting;
    QByteArray lastTag, lastVerb;
    server.answer = [&](const QByteArray& line) { return scriptedAnswer(replies, line, lastTag, lastVerb); };
    MailChecker checker(QStringLiteral("127.0.0.1"), server.port());
    if (!message.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(message));

    const MailboxOutcome outcome =
        checkWhileServing(checker, QStringLiteral("demo"), QString::fromUtf8(password));
    QCOMPARE(outcome.unread, count);
    // A failure the debug output names is also the user's to see.
    QCOMPARE(outcome.failure.isEmpty(), message.isEmpty());
    QVERIFY2(server.received.contains(sent), server.received.constData());
    if (!notSent.isEmpty())
        QVERIFY2(!server.received.contains(notSent), server.received.constData());
    // Every command line ends with CR LF, literals aside.
    const QByteArray withoutLiterals = QByteArray(server.received).replace(EightBitPassword, "");
    QCOMPARE(withoutLiterals.count('\n'), withoutLiterals.count("\r\n"));
}

void MailCheckerTest::silentServerTimesOut()
{
    FakeImapServer server; // accepts and never says a word
    MailChecker checker(QStringLiteral("127.0.0.1"), server.port());
    checker.setTimeout(300);
    QTest::ignoreMessage(QtDebugMsg, "MailChecker : Le serveur ne répond pas.");
    const MailboxOutcome silent =
        checkWhileServing(checker, QStringLiteral("demo"), QStringLiteral("freebox"));
    QCOMPARE(silent.unread, 0);
    QCOMPARE(silent.failure, QStringLiteral("pas de réponse du serveur"));
    QCOMPARE(server.connections, 1);

    MailChecker nobody(QStringLiteral("127.0.0.1"), 1); // nothing listens on port 1
    QTest::ignoreMessage(QtDebugMsg, "MailChecker : Impossible de se connecter au serveur.");
    const MailboxOutcome unreachable = nobody.checkMailbox(QStringLiteral("demo"), QStringLiteral("freebox"));
    QCOMPARE(unreachable.unread, 0);
    QCOMPARE(unreachable.failure, QStringLiteral("serveur injoignable"));
}

void MailCheckerTest::simulatorMailboxes_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("count");

    QTest::newRow("unread mail") << QStringLiteral("demo") << QStringLiteral("freebox") << 3;
    QTest::newRow("none unread") << QStringLiteral("vide") << QStringLiteral("freebox") << 0;
    QTest::newRow("wrong password") << QStringLiteral("ancien") << QStringLiteral("oublie") << 0;
    QTest::newRow("unknown login") << QStringLiteral("personne") << QStringLiteral("freebox") << 0;
}

void MailCheckerTest::simulatorMailboxes()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(int, count);
    ImapSim sim;
    sim.addDemoMailboxes();
    QVERIFY(sim.listen());
    MailChecker checker(QStringLiteral("127.0.0.1"), sim.port());
    if (password != QLatin1String("freebox") || login == QLatin1String("personne"))
        QTest::ignoreMessage(QtDebugMsg, "MailChecker : Echec à l'identification.");
    const MailboxOutcome outcome = checkWhileServing(checker, login, password);
    QCOMPARE(outcome.unread, count);
    QCOMPARE(outcome.failure, password == QLatin1String("freebox") && login != QLatin1String("personne")
                                  ? QString()
                                  : QStringLiteral("identifiant refusé"));
}

void MailCheckerTest::passPostsCountsInAccountOrder()
{
    ImapSim sim;
    sim.addDemoMailboxes();
    sim.setMailbox("zz", {"freebox", 4, 4});
    QVERIFY(sim.listen());
    storeAccounts({{QStringLiteral("demo"), QStringLiteral("freebox")},
                   {QStringLiteral("ancien"), QStringLiteral("oublie")},
                   {QStringLiteral("vide"), QStringLiteral("freebox")},
                   {QStringLiteral("zz"), QStringLiteral("freebox")}});
    EventRecorder recorder;
    MailChecker checker(QStringLiteral("127.0.0.1"), sim.port());
    recorder.listen(checker);
    QTest::ignoreMessage(QtDebugMsg, "MailChecker : Echec à l'identification.");
    QVERIFY(runOnePass(checker, recorder));
    QStringList expected;
    for (const QString& login : Settings::mailAccounts()) {
        const int count = login == QLatin1String("demo") ? 3 : login == QLatin1String("zz") ? 4 : 0;
        expected << login + QLatin1Char(':') +
                        (login == QLatin1String("ancien") ? QStringLiteral("identifiant refusé")
                                                          : QString::number(count));
    }
    QCOMPARE(recorder.events, expected << QStringLiteral("done"));
    QVERIFY(checker.isRunning()); // pausing until the next pass
    checker.stop();
    QVERIFY(checker.isFinished());
}

void MailCheckerTest::noAccountsOnlyEndsThePass()
{
    EventRecorder recorder;
    MailChecker checker(QStringLiteral("127.0.0.1"), 1);
    recorder.listen(checker);
    QVERIFY(runOnePass(checker, recorder));
    QCOMPARE(recorder.events, QStringList{QStringLiteral("done")});
}

void MailCheckerTest::restartBeginsAFreshPass()
{
    ImapSim sim;
    sim.addDemoMailboxes();
    QVERIFY(sim.listen());
    storeAccounts({{QStringLiteral("demo"), QStringLiteral("freebox")}});
    EventRecorder recorder;
    MailChecker checker(QStringLiteral("127.0.0.1"), sim.port());
    recorder.listen(checker);
    QVERIFY(runOnePass(checker, recorder));
    checker.stop();
    QVERIFY(!checker.isRunning());

    sim.setMailbox("demo", {"freebox", 12, 5}); // seen only by a new pass
    recorder.events.clear();
    QVERIFY(runOnePass(checker, recorder));
    QCOMPARE(recorder.events, (QStringList{QStringLiteral("demo:5"), QStringLiteral("done")}));
}

void MailCheckerTest::stopInterruptsAPass()
{
    FakeImapServer server; // never answers: the thread sits in its wait for the greeting
    storeAccounts({{QStringLiteral("demo"), QStringLiteral("freebox")}});
    EventRecorder recorder;
    MailChecker checker(QStringLiteral("127.0.0.1"), server.port());
    recorder.listen(checker);
    checker.setTimeout(120000);
    checker.setMailboxes(MailAccounts::credentials());
    checker.start();
    QTRY_COMPARE_WITH_TIMEOUT(server.connections, 1, 10000);

    QElapsedTimer clock;
    clock.start();
    checker.stop();
    const qint64 elapsed = clock.elapsed();
    qInfo("stopped in %lld ms", elapsed);
    QVERIFY(checker.isFinished());
    // Far below the time-out: the wait was interrupted, not run out (speed is for the benchmark).
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.events, QStringList()); // a cut pass posts nothing
}

// A password the keyring did not give back is never replaced by an empty one at the server.
void MailCheckerTest::unknownPasswordIsNotSent()
{
    FakeImapServer server;
    server.greeting = "* OK ready\r\n";
    EventRecorder recorder;
    MailChecker checker(QStringLiteral("127.0.0.1"), server.port());
    recorder.listen(checker);
    checker.setMailboxes({{QStringLiteral("demo"), QString(), false}});
    checker.start();
    QVERIFY(QTest::qWaitFor([&] { return recorder.events.contains(QStringLiteral("done")); }, 10000));
    checker.stop();
    QCOMPARE(recorder.events,
             (QStringList{QStringLiteral("demo:mot de passe indisponible"), QStringLiteral("done")}));
    QCOMPARE(server.connections, 0);
}

// A server that keeps talking without ever completing holds a mailbox for a bounded time,
// and the pass goes on to the next one.
void MailCheckerTest::endlessSessionIsCutOff()
{
    FakeImapServer server;
    server.greeting = "* OK [CAPABILITY IMAP4rev1] ready\r\n";
    server.trickle = "* OK still thinking\r\n";
    QVariantMap replies = normalReplies();
    replies[QStringLiteral("EXAMINE")] = QString(); // never completed
    QByteArray lastTag, lastVerb;
    server.answer = [&](const QByteArray& line) { return scriptedAnswer(replies, line, lastTag, lastVerb); };
    EventRecorder recorder;
    MailChecker checker(QStringLiteral("127.0.0.1"), server.port());
    recorder.listen(checker);
    checker.setTimeout(1000);
    checker.setSessionLimit(1500);
    checker.setMailboxes({{QStringLiteral("one"), QStringLiteral("freebox"), true},
                          {QStringLiteral("two"), QStringLiteral("freebox"), true}});
    QTest::ignoreMessage(QtDebugMsg, "MailChecker : Le serveur ne répond pas.");
    QTest::ignoreMessage(QtDebugMsg, "MailChecker : Le serveur ne répond pas.");
    checker.start();
    QVERIFY(QTest::qWaitFor([&] { return recorder.events.contains(QStringLiteral("done")); }, 30000));
    checker.stop();
    QCOMPARE(recorder.events,
             (QStringList{QStringLiteral("one:pas de réponse du serveur"),
                          QStringLiteral("two:pas de réponse du serveur"), QStringLiteral("done")}));
    QCOMPARE(server.connections, 2);
}

void MailCheckerTest::dovecotCounts_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("count");

    QTest::newRow("0") << QStringLiteral("zero") << QByteArray("freebox") << 0;
    QTest::newRow("1") << QStringLiteral("one") << QByteArray("freebox") << 1;
    QTest::newRow("2") << QStringLiteral("two") << QByteArray("freebox") << 2;
    QTest::newRow("150") << QStringLiteral("many") << QByteArray("freebox") << 150;
    QTest::newRow("1000") << QStringLiteral("huge") << QByteArray("freebox") << 1000;
    QTest::newRow("space, quote and backslash") << QStringLiteral("special") << SpecialPassword << 1;
    QTest::newRow("8-bit password") << QStringLiteral("accent") << EightBitPassword << 2;
    QTest::newRow("wrong password") << QStringLiteral("two") << QByteArray("wrong") << 0;
}

void MailCheckerTest::dovecotCounts()
{
    QVERIFY2(m_dovecot, qPrintable(m_dovecotError));
    QFETCH(QString, login);
    QFETCH(QByteArray, password);
    QFETCH(int, count);
    MailChecker checker(QStringLiteral("localhost"), m_dovecot->port());
    checker.setCaCertificates(m_dovecot->caCertificates());
    if (password == "wrong")
        QTest::ignoreMessage(QtDebugMsg, "MailChecker : Echec à l'identification.");
    QCOMPARE(checker.checkMailbox(login, QString::fromUtf8(password)).unread, count);
}

void MailCheckerTest::dovecotCertificateIsVerified_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("trustTestCa");
    QTest::addColumn<bool>("counted");
    QTest::newRow("by its name") << QStringLiteral("localhost") << true << true;
    QTest::newRow("by its name, system authorities only") << QStringLiteral("localhost") << false << false;
    // The certificate names the host, not its address.
    QTest::newRow("by an address") << QStringLiteral("127.0.0.1") << true << false;
}

void MailCheckerTest::dovecotCertificateIsVerified()
{
    QVERIFY2(m_dovecot, qPrintable(m_dovecotError));
    QFETCH(QString, address);
    QFETCH(bool, trustTestCa);
    QFETCH(bool, counted);
    MailChecker checker(address, m_dovecot->port());
    if (trustTestCa)
        checker.setCaCertificates(m_dovecot->caCertificates());
    if (!counted)
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^MailChecker : Echec de la connexion "
                                                               "sécurisée")));
    const MailboxOutcome outcome = checker.checkMailbox(QStringLiteral("one"), QStringLiteral("freebox"));
    QCOMPARE(outcome.unread, counted ? 1 : 0);
    QCOMPARE(outcome.failure, counted ? QString() : QStringLiteral("connexion sécurisée impossible"));
}

// Once a server offered STARTTLS, a later connection where someone took it out of the
// capabilities gets no LOGIN in clear, and the user sees why the mailbox is not counted.
void MailCheckerTest::dovecotStrippedStartTlsGetsNoLogin()
{
    QVERIFY2(m_dovecot, qPrintable(m_dovecotError));
    FakeImapServer relay;
    stripStartTlsAfterFirst(relay, m_dovecot->port());
    storeAccounts({{QStringLiteral("one"), QStringLiteral("freebox")}});
    EventRecorder recorder;
    MailChecker checker(QStringLiteral("localhost"), relay.port());
    recorder.listen(checker);
    QSignalSpy seen(&checker, &MailChecker::secureServerSeen);
    checker.setCaCertificates(m_dovecot->caCertificates());
    QVERIFY(runOnePass(checker, recorder));
    checker.stop();
    QCOMPARE(recorder.events, (QStringList{QStringLiteral("one:1"), QStringLiteral("done")}));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0][0].toString(), QStringLiteral("localhost:") + QString::number(relay.port()));

    recorder.events.clear();
    relay.received.clear();
    QTest::ignoreMessage(QtDebugMsg, "MailChecker : Le serveur ne propose plus de connexion sécurisée.");
    QVERIFY(runOnePass(checker, recorder));
    checker.stop();
    QCOMPARE(recorder.events,
             (QStringList{QStringLiteral("one:connexion sécurisée impossible"), QStringLiteral("done")}));
    QCOMPARE(relay.connections, 2);
    QVERIFY2(!relay.received.contains("LOGIN"), relay.received.constData());
    QCOMPARE(seen.size(), 1);
}

void MailCheckerTest::dovecotSilentMailboxDoesNotStopThePass()
{
    QVERIFY2(m_dovecot, qPrintable(m_dovecotError));
    FakeImapServer front; // the first connection hangs, the others reach Dovecot
    front.relayPort = m_dovecot->port();
    storeAccounts({{QStringLiteral("one"), QStringLiteral("freebox")},
                   {QStringLiteral("two"), QStringLiteral("freebox")}});
    EventRecorder recorder;
    MailChecker checker(QStringLiteral("localhost"), front.port());
    recorder.listen(checker);
    checker.setCaCertificates(m_dovecot->caCertificates());
    checker.setTimeout(1000);
    QTest::ignoreMessage(QtDebugMsg, "MailChecker : Le serveur ne répond pas.");
    QVERIFY(runOnePass(checker, recorder));
    checker.stop();
    QCOMPARE(Settings::mailAccounts(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    QCOMPARE(recorder.events, (QStringList{QStringLiteral("one:pas de réponse du serveur"),
                                           QStringLiteral("two:2"), QStringLiteral("done")}));
}

void MailCheckerTest::dovecotDroppedMidSession_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("kick");
    QTest::addColumn<QString>("debug");

    const QString unexpected = QStringLiteral("MailChecker : Réponse inattendue du serveur : ");
    const QString kicked = unexpected + QStringLiteral("Server shutting down.");
    // Application-data records of the client: 1 ends the handshake, 2 is LOGIN, 3 SELECT, 4 SEARCH.
    QTest::newRow("kicked after the LOGIN reply") << 3 << true << kicked;
    QTest::newRow("kicked during SEARCH") << 4 << true << kicked;
    QTest::newRow("cut without a word after the LOGIN reply")
        << 3 << false << unexpected + QStringLiteral("The remote host closed the connection");
}

// The session of the first mailbox ends under the checker's feet: that mailbox counts 0, the
// next one is still checked, and the thread stops when asked.
void MailCheckerTest::dovecotDroppedMidSession()
{
    QVERIFY2(m_dovecot, qPrintable(m_dovecotError));
    QFETCH(int, record);
    QFETCH(bool, kick);
    QFETCH(QString, debug);
    QString kickError;
    DroppingRelay relay(m_dovecot->port(), record, [&] {
        if (!kick)
            return false;
        // Dovecot itself ends the session: its imap process says BYE and closes.
        QProcess doveadm;
        doveadm.setProcessChannelMode(QProcess::MergedChannels);
        doveadm.start(QStringLiteral("doveadm"), {QStringLiteral("-c"), m_dovecot->configFile(),
                                                  QStringLiteral("kick"), QStringLiteral("one")});
        if (!doveadm.waitForFinished(10000) || doveadm.exitCode() != 0)
            kickError = doveadm.errorString() + QString::fromLocal8Bit(doveadm.readAll());
        return true;
    });
    storeAccounts({{QStringLiteral("one"), QStringLiteral("freebox")},
                   {QStringLiteral("two"), QStringLiteral("freebox")}});
    EventRecorder recorder;
    MailChecker checker(QStringLiteral("localhost"), relay.port());
    recorder.listen(checker);
    checker.setCaCertificates(m_dovecot->caCertificates());
    checker.setTimeout(10000);
    QTest::ignoreMessage(QtDebugMsg, qPrintable(debug));
    QVERIFY(runOnePass(checker, recorder));
    checker.stop();
    QVERIFY(checker.isFinished());
    QVERIFY(relay.dropped());
    QVERIFY2(kickError.isEmpty(), qPrintable(kickError));
    QCOMPARE(recorder.events, (QStringList{QStringLiteral("one:réponse inattendue du serveur"),
                                           QStringLiteral("two:2"), QStringLiteral("done")}));
}

namespace {

// Saves a message into a mailbox of the test's Dovecot, as a delivery would.
bool deliver(const DovecotHarness& dovecot, const QString& login, const QByteArray& message)
{
    QProcess doveadm;
    doveadm.setProcessChannelMode(QProcess::MergedChannels);
    doveadm.start(QStringLiteral("doveadm"), {QStringLiteral("-c"), dovecot.configFile(),
                                              QStringLiteral("save"), QStringLiteral("-u"), login});
    doveadm.write(message);
    doveadm.closeWriteChannel();
    return doveadm.waitForFinished(10000) && doveadm.exitCode() == 0;
}

// The user's own mail client, in another session: what it is told when it opens the inbox
// read-write and asks for the unseen messages.
QByteArray otherSession(quint16 port, const QByteArray& login)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray transcript;
    const auto until = [&](const QByteArray& end) {
        while (!transcript.contains(end)) {
            if (!socket.waitForReadyRead(10000))
                return false;
            transcript += socket.readAll();
        }
        return true;
    };
    if (!until("\r\n"))
        return "no greeting";
    socket.write("u1 LOGIN " + login + " freebox\r\nu2 SELECT INBOX\r\nu3 SEARCH UNSEEN\r\nu4 LOGOUT\r\n");
    return until("u4 OK") ? transcript : "cut short: " + transcript;
}

int untaggedNumber(const QByteArray& transcript, const QByteArray& word)
{
    const QRegularExpression line(QStringLiteral("\\* (\\d+) ") + QString::fromLatin1(word) +
                                  QStringLiteral("\r\n"));
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(transcript));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// The checker only reads: after its pass and its IDLE session told who wrote, the user's own
// mail client still finds the new messages unseen and recent, so that it announces them too.
void MailCheckerTest::dovecotLeavesNewMailToTheUser()
{
    QVERIFY2(m_dovecot, qPrintable(m_dovecotError));
    QVERIFY(deliver(*m_dovecot, QStringLiteral("fresh"),
                    "From: Jean Martin <jean.martin@example.org>\r\n"
                    "Subject: =?ISO-8859-1?Q?R=E9union_de_lundi?=\r\n\r\nbonjour\r\n"));
    QVERIFY(deliver(*m_dovecot, QStringLiteral("fresh"),
                    "From: =?UTF-8?B?UmVuw6llIEzDqXZ5?= <renee@example.org>\r\n"
                    "Subject: =?UTF-8?Q?Facture_de_d=C3=A9cembre?=\r\n\r\nci-joint\r\n"));
    MailChecker checker(QStringLiteral("localhost"), m_dovecot->port());
    checker.setCaCertificates(m_dovecot->caCertificates());
    const MailboxOutcome pass = checker.checkMailbox(QStringLiteral("fresh"), QStringLiteral("freebox"));
    QCOMPARE(pass.unread, 2);
    QCOMPARE(pass.newMail, (QStringList{QStringLiteral("Renée Lévy — Facture de décembre"),
                                        QStringLiteral("Jean Martin — Réunion de lundi")}));
    // Nothing new since: nothing to tell.
    QCOMPARE(checker.checkMailbox(QStringLiteral("fresh"), QStringLiteral("freebox")).newMail, QStringList());

    MailIdle idle(idleOptionsForTests(m_dovecot->port(), m_dovecot->caCertificates()));
    QSignalSpy counted(&idle, &MailIdle::counted);
    idle.watch({{QStringLiteral("fresh"), QStringLiteral("freebox"), true}});
    QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 1, 10000);
    QCOMPARE(counted[0][1].toInt(), 2);
    QVERIFY(deliver(
        *m_dovecot, QStringLiteral("fresh"),
        "From: \"Dupont, Marie\" <marie@example.org>\r\nSubject: =?windows-1252?Q?=80_rembours=E9s?=\r\n"
        "\r\nvoila\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 2, 10000);
    QCOMPARE(counted[1][1].toInt(), 3);
    QCOMPARE(counted[1][2].toStringList(), QStringList{QStringLiteral("Dupont, Marie — € remboursés")});
    idle.stop();

    const QByteArray transcript = otherSession(m_dovecot->port(), "fresh");
    QCOMPARE(untaggedNumber(transcript, "EXISTS"), 4); // with the harness's message already read
    // No session before this one opened the mailbox read-write: every message is still recent.
    QVERIFY2(untaggedNumber(transcript, "RECENT") == 4, transcript.constData());
    QVERIFY2(transcript.contains("* SEARCH 2 3 4\r\n"), transcript.constData());
}

TAVLIN_TEST_MAIN(MailCheckerTest)
