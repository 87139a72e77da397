// IMAP IDLE against a local Dovecot: from the delivery of a message (doveadm save) to the
// unread-mail model's new count, median of 10; and how often the watching thread wakes with
// five idle connections and no server traffic, over a minute; and how long a stop takes. Usage:
// tavlin-idle-bench [seconds]
#include "dovecotharness.h"
#include "mail/mailidle.h"
#include "mail/unreadmail.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

// Pipes a minimal message into doveadm save for this user under the harness's configuration. The
// result is true only when doveadm ends within 10 seconds with exit code 0.
bool deliver(const DovecotHarness& dovecot, const QString& login)
{
    QProcess doveadm;
    doveadm.start(QStringLiteral("doveadm"), {QStringLiteral("-c"), dovecot.configFile(),
                                              QStringLiteral("save"), QStringLiteral("-u"), login});
    doveadm.write("From: a@example.org\r\nSubject: bench\r\n\r\nhello\r\n");
    // Closing the write channel ends doveadm's standard input, which marks the end of the message.
    doveadm.closeWriteChannel();
    return doveadm.waitForFinished(10000) && doveadm.exitCode() == 0;
}

// Context switches of the thread named `name`: each is one wake-up from a wait.
qint64 switches(const QByteArray& name)
{
    // Scans each thread of this process and reads the counters of the first one whose comm
    // matches. It returns -1 when no thread has that name, which happens if the watching thread
    // never started.
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        status.open(QIODevice::ReadOnly);
        qint64 total = 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            // Both the voluntary and the nonvoluntary lines contain this text, so both are summed:
            // for example, 12 and 3 give 15.
            if (line.contains("ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        return total;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The harness script defaults to the one beside the tests, found from the bench's source
    // directory.
    if (qEnvironmentVariableIsEmpty("TAVLIN_DOVECOT_HARNESS"))
        qputenv("TAVLIN_DOVECOT_HARNESS", TAVLIN_BENCH_DIR "/../tests/mailchecker/dovecot-harness.sh");
    // The quiet window is never under 10 seconds: an argument of 5 gives 10, and no argument gives
    // 60.
    const int quietSeconds = argc > 1 ? qMax(10, atoi(argv[1])) : 60;
    QList<DovecotHarness::User> users;
    QList<MailboxCredentials> mailboxes;
    for (int i = 0; i < 5; ++i) {
        const QString login = QStringLiteral("idle%1").arg(i);
        users.append({login.toLatin1(), 0, "freebox"});
        mailboxes.append({login, QStringLiteral("freebox"), true});
    }
    DovecotHarness dovecot;
    QString error;
    if (!dovecot.start(users, error)) {
        std::fprintf(stderr, "dovecot: %s\n", qPrintable(error));
        return 2;
    }
    IdleSession::Options options;
    options.address = QStringLiteral("localhost");
    options.port = dovecot.port();
    options.caCertificates = dovecot.caCertificates();
    MailIdle idle(options);
    UnreadMail model;
    QObject::connect(&idle, &MailIdle::counted, &model, &UnreadMail::update);
    idle.watch(mailboxes);
    // Setup failures exit with 2, so they stay apart from missed targets, which exit with 1.
    if (!QTest::qWaitFor([&] { return model.mailboxes().size() == 5; }, 20000)) {
        std::fprintf(stderr, "the mailboxes were never counted\n");
        return 2;
    }
    QTest::qWait(500); // every connection settled into IDLE

    QList<double> delays;
    for (int run = 0; run < 10; ++run) {
        // run % 5 cycles through the mailboxes, so each one gets two of the ten deliveries.
        const QString login = mailboxes[run % 5].login;
        int before = 0;
        for (const auto& mailbox : model.mailboxes())
            before = mailbox.login == login ? mailbox.unread : before;
        // The count is read afresh on each call because the model changes only when counted
        // arrives while qWaitFor runs the event loop.
        const auto current = [&] {
            for (const auto& mailbox : model.mailboxes())
                if (mailbox.login == login)
                    return mailbox.unread;
            return 0;
        };
        if (!deliver(dovecot, login)) {
            std::fprintf(stderr, "doveadm save failed\n");
            return 2;
        }
        // The clock starts after doveadm has returned, so its own run is not part of the delay.
        QElapsedTimer clock;
        clock.start();
        if (!QTest::qWaitFor([&] { return current() > before; }, 10000)) {
            std::fprintf(stderr, "no count after delivery %d\n", run + 1);
            return 1;
        }
        delays << clock.nsecsElapsed() / 1e9;
    }
    std::sort(delays.begin(), delays.end());
    // With 10 sorted delays, index 5 is the upper of the two middle values, and last() is the
    // worst.
    const double median = delays[delays.size() / 2];
    std::printf("delivery to count with IDLE: %.3f s median of 10 (worst %.3f s; target <= 2 s)\n", median,
                delays.last());

    QTest::qWait(1000);
    const qint64 start = switches("MailIdle");
    QTest::qWait(quietSeconds * 1000);
    const qint64 wakes = switches("MailIdle") - start;
    // With 3 wakes in 60 s this gives 3.0; with 3 in 10 s it gives 18.0. A missing thread gives
    // -1.
    const double perMinute = start < 0 ? -1 : wakes * 60.0 / quietSeconds;
    std::printf("wake-ups of the IDLE thread with 5 idle connections: %lld in %d s = %.1f per minute "
                "(target <= 1)\n",
                wakes, quietSeconds, perMinute);
    QElapsedTimer stopClock;
    stopClock.start();
    idle.stop();
    const double stopMs = stopClock.nsecsElapsed() / 1e6;
    std::printf("stop with 5 idle connections: %.1f ms (target <= 200 ms)\n", stopMs);
    // A perMinute of -1 fails the run, just like a missed target.
    return stopMs <= 200 && median <= 2.0 && perMinute >= 0 && perMinute <= 1.0 ? 0 : 1;
}
