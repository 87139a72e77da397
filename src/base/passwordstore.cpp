#include "base/passwordstore.h"

#include "base/settings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>
#include <memory>
#include <qt6keychain/keychain.h>

namespace PasswordStore {

namespace {

const QString Service = QStringLiteral("Tavlin");
const int ProbeTimeoutMs = 1000;

// Without an address or the usual socket, asking for the session bus could launch one.
bool sessionBusExists()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

bool probe()
{
    if (!sessionBusExists())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QStringLiteral("org.freedesktop.secrets");
    const QDBusMessage reply = bus.call(ask, QDBus::Block, ProbeTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

struct Outcome
{
    QSemaphore done;
    bool ok = false;
    QString text;
};

// QtKeychain drives its jobs from the GUI thread's event loop. There the job runs in a local
// loop; another thread (the mail checker) hands its job over and waits on its own, giving up
// when asked to stop, so the GUI thread never waits for it.
bool execute(QKeychain::Job* job, QString* text = nullptr)
{
    auto outcome = std::make_shared<Outcome>();
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome](QKeychain::Job* done) {
        outcome->ok = done->error() == QKeychain::NoError;
        if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome->text = reader->textData();
        outcome->done.release();
    });
    QThread* gui = QCoreApplication::instance()->thread();
    if (QThread::currentThread() == gui) {
        QEventLoop loop;
        QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job->start();
        if (outcome->done.available() == 0)
            loop.exec();
    } else {
        job->moveToThread(gui);
        QMetaObject::invokeMethod(
            job, [job] { job->start(); }, Qt::QueuedConnection);
        while (!outcome->done.tryAcquire(1, 50)) {
            if (QThread::currentThread()->isInterruptionRequested())
                return false;
        }
    }
    if (text)
        *text = outcome->text;
    return outcome->ok;
}

} // namespace

bool available()
{
    static const bool answers = probe();
    return answers;
}

QString read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(Service);
    job->setKey(key);
    QString plain;
    if (!execute(job, &plain))
        return QString();
    // An empty entry is still an entry.
    return plain.isNull() ? QStringLiteral("") : plain;
}

bool write(const QString& key, const QString& plain)
{
    auto* job = new QKeychain::WritePasswordJob(Service);
    job->setKey(key);
    job->setTextData(plain);
    return execute(job);
}

void remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(Service);
    job->setKey(key);
    execute(job);
}

bool isPasswordKey(const QString& key)
{
    return key == Settings::Key::AccountPassword || key == Settings::Key::ProxyPassword ||
           key == Settings::Key::ParentalPassword || Settings::Key::isMailbox(key);
}

} // namespace PasswordStore
