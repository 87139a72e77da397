#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private tinyproxy on 127.0.0.1 in the foreground, its configuration and log in a temporary
// folder, stopped on destruction. It logs warnings only: request lines carry the account. It hands every
// request to the simulator as its upstream proxy, so nothing leaves the machine.
class TinyProxy
{
public:
    ~TinyProxy();

    // Starts it and waits until it accepts connections; false with `error` set otherwise.
    bool start(quint16 upstreamPort, QString& error);
    quint16 port() const { return m_port; }

private:
    QString log() const;
    bool writeConfiguration(quint16 upstreamPort);
    bool waitUntilListening(QString& error);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
