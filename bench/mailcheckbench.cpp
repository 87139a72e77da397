// One pass of the mail checker over 100 mailboxes of a local Dovecot, against Python's
// imaplib doing the same exchanges in the same run, and how long a stop takes in the middle
// of a pass. Usage: tavlin-mailcheck-bench [runs]  (needs dovecot-imapd, openssl, python3)
// With --leak-passes N it only runs N checker passes and N stops, for valgrind to watch.
#include "base/settings.h"
#include "dovecotharness.h"
#include "mail/mailaccounts.h"
#include "mail/mailchecker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Mailboxes = 100;

// Ends `loop` at the end of the pass; the GUI thread sleeps meanwhile, as in the program.
class PassWatcher : public QObject
{
public:
    QEventLoop loop;
    int total = 0;

    void watch(MailChecker& checker)
    {
        connect(&checker, &MailChecker::mailboxChecked, this,
                [this](const QString&, int unread, const QString&) { total += unread; });
        connect(&checker, &MailChecker::passFinished, &loop, &QEventLoop::quit);
        checker.setMailboxes(MailAccounts::credentials());
    }
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds for one pass of the checker's thread, from start() to its end-of-pass event.
double checkerPass(const DovecotHarness& dovecot, int& total)
{
    PassWatcher watcher;
    MailChecker checker(QStringLiteral("localhost"), dovecot.port());
    watcher.watch(checker);
    checker.setCaCertificates(dovecot.caCertificates());
    QElapsedTimer clock;
    clock.start();
    checker.start();
    watcher.loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    checker.stop();
    total = watcher.total;
    return seconds;
}

double imaplibPass(const DovecotHarness& dovecot, const QString& caFile, const QStringList& logins,
                   int& total)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral(TAVLIN_BENCH_DIR "/imapbench.py"),
                             QString::number(dovecot.port()), caFile, QStringLiteral("freebox")} +
                     logins);
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        std::fprintf(stderr, "imaplib run failed: %s\n", python.readAllStandardError().constData());
        return -1;
    }
    const QList<QByteArray> out = python.readAllStandardOutput().trimmed().split(' ');
    total = out.value(1).toInt();
    return out.value(0).toDouble();
}

// Milliseconds from stop() to the thread's end while it waits on a server that never answers.
double stopLatency()
{
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost, 0);
    PassWatcher watcher;
    MailChecker checker(QStringLiteral("127.0.0.1"), silent.serverPort());
    watcher.watch(checker);
    checker.start();
    while (!silent.hasPendingConnections())
        silent.waitForNewConnection(100);
    QThread::msleep(100); // let it settle into its wait for the greeting
    QElapsedTimer clock;
    clock.start();
    checker.stop();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TAVLIN_DOVECOT_HARNESS"))
        qputenv("TAVLIN_DOVECOT_HARNESS", TAVLIN_BENCH_DIR "/../tests/mailchecker/dovecot-harness.sh");
    const bool leakOnly = argc > 2 && qstrcmp(argv[1], "--leak-passes") == 0;
    const int runs = qMax(1, argc > 1 ? atoi(argv[leakOnly ? 2 : 1]) : 5);

    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QList<DovecotHarness::User> users;
    QStringList logins;
    for (int i = 0; i < Mailboxes; ++i) {
        const QString login = QStringLiteral("boite%1").arg(i, 3, 10, QLatin1Char('0'));
        users.append({login.toLatin1(), i % 7, "freebox"});
        logins << login;
        Settings::setPassword(Settings::Key::MailAccounts + QLatin1Char('/') + login,
                              QStringLiteral("freebox"));
    }
    if (leakOnly) // a refused login takes the failure path in every pass
        Settings::setPassword(Settings::Key::MailAccounts + QStringLiteral("/inconnu"),
                              QStringLiteral("faux"));
    DovecotHarness dovecot;
    QString error;
    if (!dovecot.start(users, error)) {
        std::fprintf(stderr, "dovecot: %s\n", qPrintable(error));
        return 2;
    }
    const QString caFile = dovecot.caFile();
    if (leakOnly) {
        int total = 0;
        for (int run = 0; run < runs; ++run) {
            const double seconds = checkerPass(dovecot, total);
            std::printf("pass %d: %.3f s, unread %d; stop %.1f ms\n", run + 1, seconds, total, stopLatency());
        }
        return 0;
    }

    QList<double> ours, theirs, stops;
    int oursTotal = 0, theirsTotal = 0;
    for (int run = 0; run < runs; ++run) {
        ours << checkerPass(dovecot, oursTotal);
        theirs << imaplibPass(dovecot, caFile, logins, theirsTotal);
        stops << stopLatency();
    }
    const double checker = median(ours), imaplib = median(theirs);
    std::printf("mail checker pass, %d mailboxes: %.3f s (median of %d; unread %d)\n", Mailboxes, checker,
                runs, oursTotal);
    std::printf("imaplib, same exchanges:        %.3f s (median of %d; unread %d)\n", imaplib, runs,
                theirsTotal);
    std::printf("ratio: %.2f (target <= 1.5), pass under 2 s: %s\n", checker / imaplib,
                checker < 2.0 ? "yes" : "no");
    std::printf("stop during a pass: %.1f ms worst of %d (target < 200 ms)\n",
                *std::max_element(stops.cbegin(), stops.cend()), runs);
    const bool met = oursTotal == theirsTotal && imaplib > 0 && checker <= 1.5 * imaplib && checker < 2.0 &&
                     *std::max_element(stops.cbegin(), stops.cend()) < 200;
    return met ? 0 : 1;
}
