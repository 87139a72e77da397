#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private nginx as the TLS origin of the given names on 127.0.0.1:443, handing every request
// to a plain HTTP server on 127.0.0.1 (the simulator), in the foreground and stopped on
// destruction. Port 443 needs a network namespace of the test's own (tests/faults/ownnetwork.sh).
// Its access log records, per request, whether the request line's target was in origin form
// ("/path") and the path without its query (queries carry the account).
class NginxOrigin
{
public:
    ~NginxOrigin();

    // Starts it with the certificate and key files and waits until it accepts connections;
    // false with `error` set otherwise.
    bool start(quint16 backendPort, const QStringList& names, const QString& certificate, const QString& key,
               QString& error);

    // One line per request so far: "origin /path" or "absolute /path".
    QStringList requests() const;

private:
    bool writeConfiguration(quint16 backendPort, const QStringList& names, const QString& certificate,
                            const QString& key);
    bool waitUntilListening(QString& error);

    QTemporaryDir m_dir;
    QProcess m_process;
};
