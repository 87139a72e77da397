/*
 * Turns QtKeychain jobs and D-Bus calls into asynchronous requests on one service name, each
 * answer arriving as a signal that carries the key it was for. probe asks the bus whether
 * org.freedesktop.secrets has an owner, and read, write and remove each start a self-deleting job.
 * A read that finds no entry is checked against the default collection's Locked property, so a
 * locked keyring reports a failure instead of a missing password. Failure texts are French, built
 * by failureText.
 */
#include "base/keyring.h"

#include "base/sessionbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <qt6keychain/keychain.h>

Keyring::Keyring(const QString& service, QObject* parent) : QObject(parent), m_service(service) {}

// Jobs have no parent: the keyring's answer reaches a job after the keyring may be gone, and a
// job deleted under a pending answer is written to when it arrives. Each one deletes itself
// once finished (QtKeychain's default); `this` as the context drops answers nobody awaits.

void Keyring::probe(int timeoutMs)
{
    // The early answers are deferred through the event loop, so probed always comes after probe
    // returns, as on the asynchronous path.
    auto answer = [this](bool available) {
        QTimer::singleShot(0, this, [this, available] { emit probed(available); });
    };
    if (!SessionBus::exists())
        return answer(false);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return answer(false);
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QStringLiteral("org.freedesktop.secrets");
    // Waits at most timeoutMs for the bus's answer.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<bool> reply = *call;
        call->deleteLater();
        // An error, a timeout or an unowned name all mean no keyring.
        emit probed(!reply.isError() && reply.value());
    });
}

namespace {

Keyring::Failure keychainFailure(QKeychain::Error error)
{
    // Both kinds of denial count as Refused, and any error not listed becomes Other.
    switch (error) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return Keyring::Failure::Refused;
    case QKeychain::EntryNotFound:
        return Keyring::Failure::NoEntry;
    case QKeychain::NoBackendAvailable:
        return Keyring::Failure::NoService;
    default:
        return Keyring::Failure::Other;
    }
}

} // namespace

void Keyring::read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [this, key](QKeychain::Job* done) {
        const auto* reader = static_cast<QKeychain::ReadPasswordJob*>(done);
        if (done->error() == QKeychain::NoError)
            // An empty entry is still an entry.
            emit readDone(key, Status::Found,
                          reader->textData().isNull() ? QStringLiteral("") : reader->textData());
        else if (done->error() == QKeychain::EntryNotFound)
            confirmNotFound(key);
        else
            emit readDone(key, Status::Failed, failureText(keychainFailure(done->error()), done->errorString()));
    });
    job->start();
}


QString Keyring::failureText(Failure which, const QString& reason)
{
    QString text;
    switch (which) {
    case Failure::Refused:
        text = QStringLiteral("le trousseau est verrouillé et ne s'est pas ouvert");
        break;
    case Failure::NoEntry:
        text = QStringLiteral("le trousseau n'a pas d'entrée pour ce mot de passe");
        break;
    case Failure::NoService:
        text = QStringLiteral("aucun service de trousseau ne répond");
        break;
    case Failure::Other:
        text = QStringLiteral("le trousseau a répondu par une erreur");
        break;
    }
    // A non-empty reason is appended in brackets. For example, Refused with "collection
    // verrouillée" gives "le trousseau est verrouillé et ne s'est pas ouvert (collection
    // verrouillée)".
    return reason.isEmpty() ? text : text + QStringLiteral(" (") + reason + QLatin1Char(')');
}

void Keyring::confirmNotFound(const QString& key)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    // Uses the bus's default call timeout.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        call->deleteLater();
        // Without a default collection the read is a failure of kind Other, carrying the bus's
        // message.
        if (reply.isError())
            emit readDone(key, Status::Failed,
                          failureText(Failure::Other, QStringLiteral("pas de collection par défaut : ") +
                                                                 reply.error().message()));
        else if (reply.value().variant().toBool())
            emit readDone(key, Status::Failed,
                          failureText(Failure::Refused, QStringLiteral("collection verrouillée")));
        else
            emit readDone(key, Status::NotFound, QString());
    });
}

void Keyring::write(const QString& key, const QString& text)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(text);
    connect(job, &QKeychain::Job::finished, this,
            [this, key](QKeychain::Job* done) { emit writeDone(key, done->error() == QKeychain::NoError); });
    job->start();
}

void Keyring::remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    // removeDone carries no result, so failures, including a missing entry, are not told apart
    // from success.
    connect(job, &QKeychain::Job::finished, this, [this, key] { emit removeDone(key); });
    job->start();
}

#include "moc_keyring.cpp"
