#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private tinyproxy on 127.0.0.1 in the foreground, its configuration and log in a temporary
// folder, stopped on destruction. It logs warnings only: request lines carry the account. It hands every
// request to the simulator as its upstream proxy, CONNECT included, so nothing leaves the
// machine; without an upstream port it reaches the servers itself, which only a network
// namespace of the test's own keeps on the machine. With a login it asks every client for it
// (BasicAuth).
class TinyProxy
{
public:
    ~TinyProxy();

    // Starts it and waits until it accepts connections; false with `error` set otherwise.
    bool start(quint16 upstreamPort, QString& error, const QString& login = QString(),
               const QString& password = QString());
    quint16 port() const { return m_port; }

private:
    QString log() const;
    bool writeConfiguration(quint16 upstreamPort, const QString& login, const QString& password);
    bool waitUntilListening(QString& error);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
