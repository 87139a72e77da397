#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

// A private Dovecot on 127.0.0.1 run by dovecot-harness.sh, stopped on destruction.
class DovecotHarness
{
public:
    struct User
    {
        QByteArray login;
        int unread = 0;
        QByteArray password;
    };

    ~DovecotHarness();

    // Starts the server and waits until it greets a connection; false with `error` set otherwise.
    bool start(const QList<User>& users, QString& error);
    quint16 port() const { return m_port; }
    // The test CA that signed the server's certificate.
    QString caFile() const;
    // For doveadm, to act on the running server.
    QString configFile() const;
    QList<QSslCertificate> caCertificates() const;

private:
    bool waitUntilReady(QString& error);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
