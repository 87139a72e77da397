/*
 * Runs an external IMAP test server, the program named by TAVLIN_DOVECOT_HARNESS, on a free local
 * port with the given users, and waits until it greets. start must succeed before the port is
 * used; the CA certificate and config paths point into the directory it populates. The destructor
 * stops the process.
 */
#include "dovecotharness.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Listening on port 0 lets the system pick a free port, which is released when probe goes out of
// scope; 0 is returned if listening fails.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

// Asks the process to stop, allows 10 s, then kills it and waits up to 5 s more.
DovecotHarness::~DovecotHarness()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool DovecotHarness::start(const QList<User>& users, QString& error)
{
    m_port = freePort();
    // The directory and port come first, then one login, unread count, password triple for each
    // user.
    QStringList arguments{m_dir.filePath(QStringLiteral("dovecot")), QString::number(m_port)};
    for (const User& user : users)
        arguments << QString::fromUtf8(user.login) << QString::number(user.unread)
                  << QString::fromUtf8(user.password);
    // Merged channels put error output into the readAll used for error messages.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(qEnvironmentVariable("TAVLIN_DOVECOT_HARNESS"), arguments);
    if (!m_process.waitForStarted(10000)) {
        error = m_process.errorString();
        return false;
    }
    return waitUntilReady(error);
}

bool DovecotHarness::waitUntilReady(QString& error)
{
    // Writing the Maildirs and the certificates comes first; the greeting proves the rest.
    const QDeadlineTimer deadline(60000);
    // Retries a connection until the greeting starts with "* OK"; an exit in the meantime returns
    // the process output as the error.
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning) {
            error = QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(1000) && probe.waitForReadyRead(2000) &&
            probe.readAll().startsWith("* OK"))
            return true;
        m_process.waitForFinished(100); // a pause that also notices an early exit
    }
    error =
        QStringLiteral("dovecot did not greet within 60 s: ") + QString::fromLocal8Bit(m_process.readAll());
    return false;
}

QString DovecotHarness::caFile() const
{
    return m_dir.filePath(QStringLiteral("dovecot/ssl/ca.crt"));
}

QString DovecotHarness::configFile() const
{
    return m_dir.filePath(QStringLiteral("dovecot/dovecot.conf"));
}

QList<QSslCertificate> DovecotHarness::caCertificates() const
{
    return QSslCertificate::fromPath(caFile());
}
