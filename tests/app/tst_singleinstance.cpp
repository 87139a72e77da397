/*
 * Tests how a start of the program decides its role from a settings folder and a runtime folder,
 * how it treats what earlier runs or other users left in that runtime folder, and how a later
 * start's request reaches the first start and brings its main window back. Three local helpers
 * stand in for the outside world: StderrCapture collects standard error, leaveDeadSocket leaves a
 * socket file that nobody listens on, and HalfStarted holds the lock the way a first start does
 * before it listens. init clears the settings and empties the runtime folder before each row, so
 * each row starts from nothing.
 */
#include "app/mainformimpl.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "app/trayprobe.h"
#include "base/settings.h"
#include "common/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QWindow>

#include <atomic>
#include <thread>

#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Whatever the code under test writes to the standard error while it lives.
class StderrCapture
{
public:
    // Descriptor 2 is pointed at a temporary file. stderr is flushed first so that text buffered
    // earlier still goes to the real standard error and not into the capture.
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        // The duplicate keeps the real standard error open so that restore can put it back on
        // descriptor 2.
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    // restore runs first so that anything still buffered in stderr is flushed into the file before
    // it is read. The read then starts from offset 0, because the writes left the position at the
    // end.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    // A value of -1 in m_saved means standard error is already restored, so calling text() and
    // then the destructor does not restore twice.
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// A socket bound at `path` by a process that is gone: the file stays, nobody listens.
bool leaveDeadSocket(const QString& path)
{
    // The socket is bound and then closed without listen. The socket file stays on disk, but every
    // connection to it is refused, which is what a crashed process leaves behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zero-initialising the address means a path shorter than sun_path keeps a terminating zero
    // after the memcpy.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A first start that took the lock and has not begun to listen yet.
class HalfStarted
{
public:
    // Opens or creates the lock file with mode 0600 and tries a non-blocking exclusive flock. The
    // lock lasts only while m_fd is open, so destroying the object leaves an unlocked lock file
    // behind.
    explicit HalfStarted(const QString& lockPath)
        : m_fd(::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT, 0600))
    {
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HalfStarted()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_run;
    // Absolute folder of the default QSettings file. SingleInstance is built with it, and rows
    // vary it to test whether two starts count as the same program.
    QString m_settings;

private slots:
    // TrayProbe is told that a tray is present. startHidden changes this and then sets it back to
    // 1.
    void initTestCase()
    {
        TrayProbe::setOverride(1);
        MainFormImpl::setUpdateCheckDelay(60000);
        QVERIFY(m_run.isValid());
        ::chmod(QFile::encodeName(m_run.path()).constData(), 0700);
        m_settings = QFileInfo(QSettings().fileName()).absolutePath();
    }

    void init()
    {
        TestEnvironment::clearSettings();
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        // QDir::System is included because on Unix it lists sockets, so socket files left by the
        // previous row are removed too.
        const QStringList left = QDir(m_run.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        for (const QString& name : left)
            QFile::remove(m_run.filePath(name));
    }

    // The first start runs, a later one on the same settings hands over; another settings
    // folder is another program.
    void roles_data()
    {
        // %1: the settings folder, %2: its own name.
        QTest::addColumn<QString>("secondSettings");
        QTest::addColumn<int>("secondRole");
        QTest::newRow("same settings") << "%1" << int(SingleInstance::Role::Second);
        // This path reaches the same folder through another spelling, and the expected role is
        // Second. For example, with /s/cfg it gives /s/cfg/../cfg/., so claim must treat that as
        // the same settings.
        QTest::newRow("same settings, other spelling") << "%1/../%2/." << int(SingleInstance::Role::Second);
        // A sibling folder such as /s/cfg-demo is a different program, so the second start is
        // First as well.
        QTest::newRow("other settings") << "%1-demo" << int(SingleInstance::Role::First);
    }

    void roles()
    {
        QFETCH(QString, secondSettings);
        QFETCH(int, secondRole);
        const QString other = QString(secondSettings)
                                  .replace(QLatin1String("%1"), m_settings)
                                  .replace(QLatin1String("%2"), QFileInfo(m_settings).fileName());
        SingleInstance first(m_settings, m_run.path());
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        // serve is called, and the spy is created, before the second start claims. This way the
        // show request has a listener and the signal cannot be missed.
        first.serve();
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        SingleInstance second(other, m_run.path());
        QCOMPARE(int(second.claim()), secondRole);
        if (secondRole == int(SingleInstance::Role::Second))
            QVERIFY(shown.wait(5000));
        // When the second start takes the First role, no show request may reach the first start.
        QCOMPARE(shown.count(), secondRole == int(SingleInstance::Role::Second) ? 1 : 0);
    }

    // What an earlier run or someone else left in the runtime folder.
    void leftovers_data()
    {
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("warned");
        // Leftovers from a crash are taken over with the First role and no warning. A plain file
        // in place of the socket, or a link in place of the lock, leads to the Alone role with one
        // warning.
        QTest::newRow("socket left by a crash") << "dead socket" << int(SingleInstance::Role::First) << false;
        QTest::newRow("lock left by a crash") << "unlocked lock" << int(SingleInstance::Role::First) << false;
        QTest::newRow("socket replaced by a file of another owner")
            << "foreign file" << int(SingleInstance::Role::Alone) << true;
        QTest::newRow("socket replaced by a plain file")
            << "own file" << int(SingleInstance::Role::Alone) << true;
        QTest::newRow("lock replaced by a link") << "linked lock" << int(SingleInstance::Role::Alone) << true;
    }

    void leftovers()
    {
        QFETCH(QString, leftover);
        QFETCH(int, role);
        QFETCH(bool, warned);
        SingleInstance probe(m_settings, m_run.path());
        const QString socket = probe.socketPath();
        // The linked lock points at this path, and the end of the test checks that nothing was
        // ever created there.
        const QString target = m_run.filePath(QStringLiteral("elsewhere"));
        if (leftover == QLatin1String("dead socket")) {
            QVERIFY(leaveDeadSocket(socket));
        } else if (leftover == QLatin1String("unlocked lock")) {
            // gone is destroyed at the end of this branch, so the lock file stays on disk but
            // nobody holds the lock.
            HalfStarted gone(probe.lockPath());
            QVERIFY(gone.locked());
        } else if (leftover == QLatin1String("linked lock")) {
            QVERIFY(QFile::link(target, probe.lockPath()));
        } else {
            QFile file(socket);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not ours");
            file.close();
            if (leftover == QLatin1String("foreign file")) {
                // Giving a file to another owner needs root, so this row is skipped for other
                // users. The owner and group are set to 65534.
                if (::geteuid() != 0)
                    QSKIP("a file of another owner needs root to be made");
                QCOMPARE(::chown(QFile::encodeName(socket).constData(), 65534, 65534), 0);
            }
        }
        // Capture starts after the setup, so only messages from the instances below are counted.
        // The inner block destroys those instances before err.text(), so output written during
        // their destruction is counted too.
        StderrCapture err;
        {
            SingleInstance instance(m_settings, m_run.path());
            QCOMPARE(int(instance.claim()), role);
            if (role == int(SingleInstance::Role::First)) {
                // It answers where the leftover was.
                instance.serve();
                QSignalSpy shown(&instance, &SingleInstance::showRequested);
                SingleInstance second(m_settings, m_run.path());
                QCOMPARE(second.claim(), SingleInstance::Role::Second);
                QVERIFY(shown.wait(5000));
            }
        }
        const QByteArray text = err.text();
        QCOMPARE(text.count("un second lancement ne sera pas reconnu"), warned ? 1 : 0);
        // Refused leftovers are left as they were; nothing is made through a link.
        if (leftover.endsWith(QLatin1String("file"))) {
            QFile file(socket);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("not ours"));
        }
        QVERIFY(!QFileInfo::exists(target));
    }

    // A second start while the first holds the lock but is not listening yet still hands over
    // once it listens.
    void secondStartWhileFirstStarts()
    {
        SingleInstance probe(m_settings, m_run.path());
        HalfStarted first(probe.lockPath());
        QVERIFY(first.locked());
        // Bound but not listening yet: the socket is there and refuses.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(probe.socketPath());
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        std::atomic<int> role{-1};
        std::thread second([&] {
            SingleInstance instance(m_settings, m_run.path());
            role = int(instance.claim());
        });
        // The guard joins the thread even when a QCOMPARE returns early. Destroying a joinable
        // std::thread calls std::terminate.
        const auto finish = qScopeGuard([&] {
            second.join();
            ::close(fd);
        });
        QCOMPARE(::listen(fd, 4), 0);
        pollfd waiting{fd, POLLIN, 0};
        // The test waits up to 30 seconds for the second start to connect.
        QCOMPARE(::poll(&waiting, 1, 30000), 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        QVERIFY(peer >= 0);
        // A single read into 16 bytes must yield exactly the request "show\n".
        char request[16] = {};
        const ssize_t got = ::read(peer, request, sizeof request);
        ::close(peer);
        QCOMPARE(QByteArray(request, int(std::max<ssize_t>(got, 0))), QByteArray("show\n"));
        // role is atomic because the thread writes it while this thread reads it.
        QTRY_COMPARE_WITH_TIMEOUT(role.load(), int(SingleInstance::Role::Second), 30000);
    }

    // However the user left the window, another start brings it back, normal and in front,
    // and a manual start shows it even when autostart is ticked.
    void secondStartBringsWindowBack_data()
    {
        QTest::addColumn<bool>("autoStart");
        QTest::addColumn<QString>("left");
        QTest::newRow("shown") << false << "shown";
        QTest::newRow("hidden to the tray") << false << "hidden";
        QTest::newRow("minimised") << false << "minimised";
        QTest::newRow("kept in the tray at logon") << true << "logon";
    }

    void secondStartBringsWindowBack()
    {
        QFETCH(bool, autoStart);
        QFETCH(QString, left);
        Settings::setValue(Settings::Key::AutoStart, autoStart);
        SingleInstance instance(m_settings, m_run.path());
        QCOMPARE(instance.claim(), SingleInstance::Role::First);
        Startup startup;
        // mainWindow is the context object, so the connection ends if the window is destroyed
        // before the instance.
        QObject::connect(&instance, &SingleInstance::showRequested, startup.mainWindow(),
                         [&startup] { startup.bringBackMainWindow(); });
        instance.serve();
        MainFormImpl* window = startup.mainWindow();
        // Only the "logon" row asks showMainWindow to start hidden. With AutoStart ticked in that
        // row, the window must not be visible.
        startup.showMainWindow(left == QLatin1String("logon"));
        QCOMPARE(window->isVisible(), left != QLatin1String("logon"));
        if (left == QLatin1String("hidden")) {
            emit ui<MyButton>(window, "mpIconifyButton")->clicked();
            QVERIFY(!window->isVisible());
        } else if (left == QLatin1String("minimised")) {
            // The window must be exposed before it is minimised, so that the minimised state is
            // real and the later check proves it was undone.
            QVERIFY(QTest::qWaitForWindowExposed(window));
            emit ui<MyButton>(window, "mpMinimizeButton")->clicked();
            QVERIFY(window->isMinimized());
        }
        QSignalSpy shown(&instance, &SingleInstance::showRequested);
        SingleInstance second(m_settings, m_run.path());
        QCOMPARE(second.claim(), SingleInstance::Role::Second);
        QVERIFY(shown.wait(5000));
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        // Both the widget's isMinimized and the native window's state flags are checked, so a
        // window that is shown but still flagged minimised fails.
        QVERIFY(!(window->windowHandle()->windowStates() & Qt::WindowMinimized));
    }

    // Only the start made by the session's autostart entry keeps the window in the tray.
    void startHidden_data()
    {
        QTest::addColumn<bool>("autoStart");
        QTest::addColumn<bool>("atLogon");
        QTest::addColumn<int>("tray");
        QTest::addColumn<bool>("visible");
        QTest::newRow("from the menu, autostart ticked") << true << false << 1 << true;
        QTest::newRow("at logon") << true << true << 1 << false;
        QTest::newRow("at logon, autostart unticked since") << false << true << 1 << true;
        QTest::newRow("at logon without a tray") << true << true << 0 << true;
        QTest::newRow("from the menu") << false << false << 1 << true;
    }

    // Each row leaves the window hidden only when both autoStart and atLogon are true and a tray
    // is reported. Without a tray, for example, a logon start still shows the window.
    void startHidden()
    {
        QFETCH(bool, autoStart);
        QFETCH(bool, atLogon);
        QFETCH(int, tray);
        QFETCH(bool, visible);
        Settings::setValue(Settings::Key::AutoStart, autoStart);
        // The tray override applies only while Startup is built and the window is shown. It is set
        // back to 1 right after, so later rows see a tray.
        TrayProbe::setOverride(tray);
        Startup startup;
        startup.showMainWindow(atLogon);
        TrayProbe::setOverride(1);
        QCOMPARE(startup.mainWindow()->isVisible(), visible);
    }
};

TAVLIN_TEST_MAIN(TestSingleInstance)

#include "tst_singleinstance.moc"
