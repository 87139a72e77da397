// A StatusNotifierWatcher with a host, as a desktop panel provides it on the session bus.
// It prints every item that registers, so a test can see the program's icon arrive.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QStringList>
#include <cstdio>

// Exposes three read-only properties on the adaptor's interface: a host is always reported as
// registered, the protocol version is 0 and the item list grows with each registration.
class Watcher : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    explicit Watcher(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        // Duplicates are kept: a service that registers twice appears twice.
        m_items << service;
        std::printf("registered %s\n", qPrintable(service));
        // Flushing at once lets a process reading the pipe see each line as soon as it happens.
        std::fflush(stdout);
        emit StatusNotifierItemRegistered(service);
    }
    // Host registrations are accepted and ignored.
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QObject root;
    // The adaptor is owned by root and answers for it on the bus.
    new Watcher(&root);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Failing to register either the object path or the service name ends the program with status
    // 1.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &root) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "fake watcher: cannot register on the session bus\n");
        return 1;
    }
    // "watching" is printed only after both registrations succeed.
    std::printf("watching\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fakewatcher.moc"
