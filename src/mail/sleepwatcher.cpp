/*
 * Follows logind's PrepareForSleep signal and Qt's network reachability. While awake it holds a
 * delay inhibitor, a duplicated file descriptor from logind's Inhibit call, so that sleep waits
 * until sleeping() has been emitted and the descriptor closed. After resume it asks for a new
 * inhibitor and emits awake(). A change of reachability from not online to Online also emits
 * awake().
 */
#include "mail/sleepwatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QNetworkInformation>
#include <QtDebug>

#include <fcntl.h>
#include <unistd.h>

namespace {
const QString Logind = QStringLiteral("org.freedesktop.login1");
const QString LogindPath = QStringLiteral("/org/freedesktop/login1");
const QString LogindManager = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

SleepWatcher::~SleepWatcher()
{
    release();
}

void SleepWatcher::release()
{
    // std::exchange sets -1 before the close, so the descriptor is closed only once; closing it
    // ends the delay that logind waits for.
    if (m_inhibitor >= 0)
        ::close(std::exchange(m_inhibitor, -1));
}

void SleepWatcher::start()
{
    // Only the first call subscribes; later calls return at once.
    if (std::exchange(m_started, true))
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        // QtDBus subscribes by a slot's signature only.
        bus.connect(Logind, LogindPath, LogindManager, QStringLiteral("PrepareForSleep"), this,
                    SLOT(onPrepareForSleep(bool)));
        inhibit();
    }
    // Loaded only now: the program may never check mail. No backend: no news from the network.
    if (QNetworkInformation::loadDefaultBackend()) {
        QNetworkInformation* network = QNetworkInformation::instance();
        // The starting state comes from the backend, so starting offline and then reaching Online
        // emits awake(), while starting online does not.
        m_online = network->reachability() == QNetworkInformation::Reachability::Online;
        connect(network, &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    const bool online = reachability == QNetworkInformation::Reachability::Online;
                    // Emits only on the change from not online to online; repeated Online reports
                    // emit nothing.
                    if (online && !std::exchange(m_online, online))
                        emit awake();
                    m_online = online;
                });
    }
}

void SleepWatcher::onPrepareForSleep(bool before)
{
    // Recorded first, so that an Inhibit reply arriving during sleep knows to let the descriptor
    // go.
    m_asleep = before;
    if (before) {
        // Receivers close their connections while the inhibitor is still held; only then is it
        // released.
        emit sleeping();
        release(); // logind may go on
        return;
    }
    inhibit();
    emit awake();
}

// Asynchronous: logind may be slow to answer, and the program must not wait for it.
void SleepWatcher::inhibit()
{
    // At most one inhibitor and one call under way, so a resume that comes while a call is pending
    // asks for nothing more.
    if (m_inhibitor >= 0 || m_inhibiting)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Logind, LogindPath, LogindManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Tavlin")
         << QStringLiteral("Fermeture des connexions de messagerie avant la mise en veille")
         << QStringLiteral("delay");
    m_inhibiting = true;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        m_inhibiting = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        if (reply.isError())
            qDebug("SleepWatcher : %s", qUtf8Printable(reply.error().message()));
        else if (reply.value().isValid())
            m_inhibitor = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (m_asleep) // too late for this sleep: it would only hold it up
            release();
        watcher->deleteLater();
    });
}

#include "moc_sleepwatcher.cpp"
