#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// One program per user session and settings folder. The first start holds a lock in the
// user's runtime folder for its whole life (the kernel drops it when the process dies, so a
// crash blocks nothing) and listens on a socket beside it; a later start finds the lock taken,
// asks the first one to show its window and leaves. Both names are derived from the settings
// folder. Plain system calls, before the application object exists: a second start costs
// a few system calls, not a connection to the display, and the first one no local-socket
// classes of the network library.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        First,  // this start runs the program and answers later ones
        Second, // another start runs the program and was asked to show its window
        Alone,  // the runtime folder cannot be trusted: the program runs without the check
    };

    // Empty folders: the settings folder of QSettings and the session's runtime folder.
    explicit SingleInstance(const QString& settingsFolder = QString(),
                            const QString& runtimeFolder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Waits at most about a second for a first start that holds the lock but is not listening
    // yet. Why the check was given up goes once to the standard error.
    Role claim();
    // With an event loop: later starts' requests arrive as showRequested().
    void serve();

    QString socketPath() const { return m_base + QLatin1String(".socket"); }
    QString lockPath() const { return m_base + QLatin1String(".lock"); }

signals:
    void showRequested();

private:
    bool listenOnSocket();
    void acceptPeers();
    void stopListening();
    bool handOver() const;
    void refuse(const QString& reason);

    QString m_base;
    int m_lockFd = -1;
    int m_listenFd = -1;
    QSocketNotifier* m_listener = nullptr;
};
