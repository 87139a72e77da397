/*
 * Runs a throwaway tinyproxy for the tests. start() picks a free port, writes a configuration
 * naming that port and a log file in the temporary folder, and launches tinyproxy in the
 * foreground. It then polls the port until a connection succeeds. log() reads that file so start
 * failures can quote it, and the destructor stops the process.
 */
#include "tinyproxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Binding port 0 lets the system choose a free port. The port is released when probe goes out of
// scope. A failed listen gives 0, which start() treats as failure.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

TinyProxy::~TinyProxy()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks tinyproxy to end first and kills it only if it is still running after five seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

bool TinyProxy::start(quint16 upstreamPort, QString& error, const QString& login, const QString& password)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    if (program.isEmpty()) {
        error = QStringLiteral("tinyproxy not found: install tinyproxy-bin");
        return false;
    }
    // The port must be known before writeConfiguration(), which writes it into the "Port" line.
    m_port = freePort();
    if (!m_dir.isValid() || m_port == 0 || !writeConfiguration(upstreamPort, login, password)) {
        error = QStringLiteral("cannot prepare tinyproxy's folder");
        return false;
    }
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -d: stays in the foreground, so it is ours to stop.
    m_process.start(program, {QStringLiteral("-d"), QStringLiteral("-c"), m_dir.filePath("tinyproxy.conf")});
    if (!m_process.waitForStarted(5000)) {
        error = m_process.errorString();
        return false;
    }
    return waitUntilListening(error);
}

bool TinyProxy::writeConfiguration(quint16 upstreamPort, const QString& login, const QString& password)
{
    QFile file(m_dir.filePath(QStringLiteral("tinyproxy.conf")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray config =
        "Port " + QByteArray::number(m_port) +
        "\n"
        "Listen 127.0.0.1\n"
        "Timeout 30\n"
        "MaxClients 20\n"
        "Allow 127.0.0.1\n"
        "LogLevel Warning\n"
        "LogFile \"" +
        m_dir.filePath(QStringLiteral("tinyproxy.log")).toLocal8Bit() +
        "\"\n" +
        (upstreamPort ? "Upstream http 127.0.0.1:" + QByteArray::number(upstreamPort) + "\n" : QByteArray()) +
        (login.isEmpty() ? QByteArray() : "BasicAuth " + login.toUtf8() + ' ' + password.toUtf8() + '\n');
    return file.write(config) == config.size();
}

bool TinyProxy::waitUntilListening(QString& error)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning) {
            // tinyproxy exited before listening. Its merged console output and its log file
            // together become the error.
            error = QString::fromLocal8Bit(m_process.readAll()) + log();
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(500))
            return true;
        m_process.waitForFinished(50); // a pause that also notices an early exit
    }
    // Reached when tinyproxy kept running but never accepted connections. Only the log is quoted.
    error = QStringLiteral("tinyproxy did not listen within 10 s: ") + log();
    return false;
}

QString TinyProxy::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("tinyproxy.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}
