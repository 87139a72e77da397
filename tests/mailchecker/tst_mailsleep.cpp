#include "common/testsupport.h"
#include "fakeimapserver.h"

#include "base/settings.h"
#include "mail/mailaccounts.h"
#include "mail/mailchecker.h"
#include "mail/mailidle.h"
#include "mail/sleepwatcher.h"
#include "mail/unreadmail.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// logind as far as the mail watch uses it: it hands out delay inhibitors, each the write end of
// a pipe whose read end it keeps, and so sees when the program let go of it.
class FakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    QStringList inhibitions; // "what who mode", the reason apart
    QStringList reasons;

    ~FakeLogind() override
    {
        for (int fd : std::as_const(m_readEnds))
            ::close(fd);
    }
    // Every inhibitor handed out so far was let go of.
    bool allReleased() const
    {
        for (int fd : m_readEnds) {
            pollfd poll{fd, POLLIN, 0};
            if (::poll(&poll, 1, 0) != 1 || !(poll.revents & POLLHUP))
                return false;
        }
        return true;
    }
    int held() const
    {
        int count = 0;
        for (int fd : m_readEnds) {
            pollfd poll{fd, POLLIN, 0};
            count += ::poll(&poll, 1, 0) == 0 ? 1 : 0;
        }
        return count;
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode)
    {
        inhibitions << what + QLatin1Char(' ') + who + QLatin1Char(' ') + mode;
        reasons << why;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        m_readEnds << ends[0];
        const QDBusUnixFileDescriptor handed(ends[1]); // a copy of its own
        ::close(ends[1]);
        return handed;
    }

private:
    QList<int> m_readEnds;
};

class MailSleepTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void withoutLogindNothingIsHeld();
    void countsAreRightSoonAfterResume();

private:
    void prepareForSleep(bool before);

    QProcess m_bus;
    QString m_address;
};

void MailSleepTest::initTestCase()
{
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY2(m_bus.waitForStarted(10000), qPrintable(m_bus.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
    m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    // Read by the code under test when it first reaches for the system bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toLocal8Bit());
}

void MailSleepTest::cleanupTestCase()
{
    m_bus.kill();
    m_bus.waitForFinished(10000);
}

void MailSleepTest::prepareForSleep(bool before)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << before;
    QVERIFY(QDBusConnection(QStringLiteral("logind")).send(signal));
}

namespace {
QStringList debugLines;
void keepDebugLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    debugLines << message;
}
} // namespace

// A system bus without logind (a container, another init): the refusal is only noted, nothing is
// held, and sleep is never waited for.
void MailSleepTest::withoutLogindNothingIsHeld()
{
    SleepWatcher sleep;
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLine);
    sleep.start();
    const bool answered = QTest::qWaitFor(
        [] { return debugLines.filter(QStringLiteral("SleepWatcher : ")).size() == 1; }, 10000);
    qInstallMessageHandler(previous);
    QVERIFY2(answered, qPrintable(debugLines.join(QLatin1Char('\n'))));
    QVERIFY(!sleep.holdsInhibitor());
}

// The computer sleeps while the watch idles; meanwhile mail arrives, and every connection open
// at that time goes silent for good without being closed. After resume the counts are right
// within seconds, not at the next pass or IDLE renewal; sleep waited for the connections to close.
void MailSleepTest::countsAreRightSoonAfterResume()
{
    QDBusConnection logind = QDBusConnection::connectToBus(m_address, QStringLiteral("logind"));
    QVERIFY(logind.isConnected());
    FakeLogind fake;
    QVERIFY(logind.registerObject(QStringLiteral("/org/freedesktop/login1"), &fake, QDBusConnection::ExportAllSlots));
    QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    QByteArray unseen = "1 2";
    FakeImapServer server;
    server.greeting = "* OK [CAPABILITY IMAP4rev1 IDLE] ready\r\n";
    server.answer = [&unseen](const QByteArray& line) -> QByteArray {
        if (line == "DONE\r\n")
            return {};
        const QByteArray tag = line.left(line.indexOf(' '));
        if (line.contains(" SEARCH "))
            return "* SEARCH " + unseen + "\r\n" + tag + " OK\r\n";
        if (line.contains(" IDLE"))
            return "+ idling\r\n";
        return tag + " OK\r\n";
    };
    Settings::setPassword(Settings::Key::mailbox(QStringLiteral("demo")), QStringLiteral("freebox"));

    UnreadMail model;
    MailChecker checker(QStringLiteral("localhost"), server.port());
    checker.setMailboxes(MailAccounts::credentials());
    IdleSession::Options options;
    options.address = QStringLiteral("localhost");
    options.port = server.port();
    MailIdle idle(options);
    connect(&checker, &MailChecker::mailboxChecked, &model, &UnreadMail::record);
    connect(&checker, &MailChecker::passFinished, &model, &UnreadMail::finishPass);
    connect(&idle, &MailIdle::counted, &model, &UnreadMail::update);
    SleepWatcher sleep;
    connect(&sleep, &SleepWatcher::sleeping, &idle, &MailIdle::stop);
    connect(&sleep, &SleepWatcher::awake, &checker, [&] {
        idle.watch(MailAccounts::credentials());
        checker.checkNow();
    });
    const QList<QPair<QString, int>> before{{QStringLiteral("demo"), 2}};
    checker.start();
    idle.watch(MailAccounts::credentials());
    sleep.start();
    QTRY_COMPARE_WITH_TIMEOUT(model.unread(), before, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(sleep.holdsInhibitor(), 10000);
    QCOMPARE(fake.inhibitions, QStringList{QStringLiteral("sleep Tavlin delay")});
    QVERIFY(!fake.reasons.constFirst().isEmpty());
    QCOMPARE(fake.held(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(server.received.count("IDLE\r\n"), 1, 10000);

    server.blackHole();
    unseen = "1 2 3";
    prepareForSleep(true);
    // Let go of once the connections are closed, for sleep to go on.
    QTRY_VERIFY_WITH_TIMEOUT(fake.allReleased(), 5000);
    QVERIFY(!sleep.holdsInhibitor());
    QVERIFY(!idle.isWatching());
    QCOMPARE(model.unread(), before);

    prepareForSleep(false);
    QTRY_COMPARE_WITH_TIMEOUT(model.unread(), (QList<QPair<QString, int>>{{QStringLiteral("demo"), 3}}), 10000);
    // Held again for the next sleep.
    QTRY_COMPARE_WITH_TIMEOUT(fake.held(), 1, 10000);
    QCOMPARE(fake.inhibitions.size(), 2);
    checker.stop();
    idle.stop();
}

TAVLIN_TEST_MAIN(MailSleepTest)
#include "tst_mailsleep.moc"
