#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What a later start hands over: its whole message fits one write.
const QByteArray showRequest = QByteArrayLiteral("show\n");

bool ownedSocket(const struct stat& st)
{
    return S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

bool fillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

SingleInstance::SingleInstance(const QString& settingsFolder, const QString& runtimeFolder, QObject* parent)
    : QObject(parent)
{
    const QString settings =
        settingsFolder.isEmpty() ? QFileInfo(QSettings().fileName()).absolutePath() : settingsFolder;
    const QString runtime = runtimeFolder.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                : runtimeFolder;
    if (runtime.isEmpty())
        return;
    // Short and fixed in length: a socket's path has little room.
    const QByteArray key = QDir::cleanPath(QDir(settings).absolutePath()).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    m_base = runtime + QLatin1String("/tavlin-") + QString::fromLatin1(digest);
}

SingleInstance::~SingleInstance()
{
    stopListening();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void SingleInstance::stopListening()
{
    if (m_listenFd < 0)
        return;
    delete m_listener;
    m_listener = nullptr;
    ::close(m_listenFd);
    m_listenFd = -1;
    // Still under the lock: nobody else can have put a socket there.
    ::unlink(QFile::encodeName(socketPath()).constData());
}

void SingleInstance::refuse(const QString& reason)
{
    std::fprintf(stderr, "Tavlin : %s ; un second lancement ne sera pas reconnu.\n",
                 reason.toLocal8Bit().constData());
}

SingleInstance::Role SingleInstance::claim()
{
    if (m_base.isEmpty()) {
        refuse(QStringLiteral("pas de dossier d'exécution pour la session"));
        return Role::Alone;
    }
    const QByteArray lock = QFile::encodeName(lockPath());
    m_lockFd = ::open(lock.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st;
    if (m_lockFd < 0 || ::fstat(m_lockFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        const QString why = m_lockFd < 0 ? QStringLiteral(" : ") + systemError()
                                         : QStringLiteral(" n'appartient pas à l'utilisateur");
        refuse(lockPath() + why);
        if (m_lockFd >= 0)
            ::close(m_lockFd);
        m_lockFd = -1;
        return Role::Alone;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
            return listenOnSocket() ? Role::First : Role::Alone;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            refuse(lockPath() + QLatin1String(" : ") + systemError());
            return Role::Alone;
        }
        // The lock's holder listens right after taking it, or is on its way out, which frees it.
        if (handOver())
            return Role::Second;
        if (waited.hasExpired(1000)) {
            std::fprintf(stderr, "Tavlin est déjà lancé avec ces réglages mais ne répond pas sur %s.\n",
                         QFile::encodeName(socketPath()).constData());
            return Role::Second;
        }
        ::poll(nullptr, 0, 20);
    }
}

bool SingleInstance::listenOnSocket()
{
    const QByteArray path = QFile::encodeName(socketPath());
    struct stat st;
    if (::lstat(path.constData(), &st) == 0) {
        if (!ownedSocket(st)) {
            refuse(socketPath() + QStringLiteral(" n'est pas une socket de l'utilisateur"));
            return false;
        }
        // Left by a run that ended without removing it: the lock says nobody answers there.
        ::unlink(path.constData());
    }
    sockaddr_un address;
    if (!fillAddress(socketPath(), address)) {
        refuse(socketPath() + QStringLiteral(" : chemin trop long"));
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(fd, 8) != 0) {
        refuse(socketPath() + QLatin1String(" : ") + systemError());
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_listenFd = fd;
    return true;
}

bool SingleInstance::handOver() const
{
    const QByteArray path = QFile::encodeName(socketPath());
    struct stat st;
    // Another user's file there is nobody to talk to; the wait ends it.
    if (::lstat(path.constData(), &st) != 0 || !ownedSocket(st))
        return false;
    sockaddr_un address;
    if (!fillAddress(socketPath(), address))
        return false;
    // Never blocks: a first start too busy to take more is asked again.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Queued by the kernel until the first start's event loop reads it, even after we left.
    const bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      ::write(fd, showRequest.constData(), size_t(showRequest.size())) == showRequest.size();
    ::close(fd);
    return sent;
}

void SingleInstance::serve()
{
    if (m_listenFd < 0 || m_listener)
        return;
    m_listener = new QSocketNotifier(qintptr(m_listenFd), QSocketNotifier::Read, this);
    connect(m_listener, &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
    // While the event loop still runs: the notifiers belong to it.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SingleInstance::stopListening);
}

void SingleInstance::acceptPeers()
{
    for (;;) {
        const int peer = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer < 0)
            return;
        auto* notifier = new QSocketNotifier(qintptr(peer), QSocketNotifier::Read, this);
        auto received = std::make_shared<QByteArray>();
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier, peer, received] {
            char chunk[16];
            const ssize_t n = ::read(peer, chunk, sizeof chunk);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (n > 0)
                received->append(chunk, n);
            if (n > 0 && received->size() < showRequest.size())
                return;
            // Whatever else a peer sends is ignored; it only ever asks for the window.
            if (received->startsWith(showRequest))
                emit showRequested();
            notifier->setEnabled(false);
            notifier->deleteLater();
            ::close(peer);
        });
    }
}

#include "moc_singleinstance.cpp"
