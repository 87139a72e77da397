#include "nginxorigin.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>

NginxOrigin::~NginxOrigin()
{
    // Nothing to stop when start() never launched nginx or nginx has already exited.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks nginx to end first and kills it only if it is still running after five seconds. The
    // last wait lets the killed process finish before m_process is destroyed.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

bool NginxOrigin::start(quint16 backendPort, const QStringList& names, const QString& certificate,
                        const QString& key, QString& error)
{
    // Debian installs it outside a normal user's PATH.
    const QString program =
        QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (program.isEmpty()) {
        error = QStringLiteral("nginx not found: install nginx-light");
        return false;
    }
    // isValid() is false when the temporary folder could not be created, so nothing is written to
    // a path that does not exist.
    if (!m_dir.isValid() || !writeConfiguration(backendPort, names, certificate, key)) {
        error = QStringLiteral("cannot prepare nginx's folder");
        return false;
    }
    // With the channels merged, nginx's own complaints on stderr reach readAll() in
    // waitUntilListening() and become the error text.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // One process in the foreground, so that it is ours to stop, and never a switch to
    // another user, which a namespace mapping only ours could not make.
    m_process.start(program, {QStringLiteral("-e"), QStringLiteral("stderr"), QStringLiteral("-p"), m_dir.path(),
                              QStringLiteral("-c"), m_dir.filePath(QStringLiteral("nginx.conf")),
                              QStringLiteral("-g"), QStringLiteral("daemon off; master_process off;")});
    if (!m_process.waitForStarted(5000)) {
        error = m_process.errorString();
        return false;
    }
    return waitUntilListening(error);
}

bool NginxOrigin::writeConfiguration(quint16 backendPort, const QStringList& names, const QString& certificate,
                                     const QString& key)
{
    // Every temp path named in the configuration must exist before nginx starts. mkpath also
    // succeeds when the folder is already there.
    for (const char* folder : {"body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
        if (!QDir(m_dir.path()).mkpath(QLatin1String(folder)))
            return false;
    }
    const QByteArray dir = m_dir.path().toLocal8Bit();
    QFile file(m_dir.filePath(QStringLiteral("nginx.conf")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Root of the namespace is the only user mapped there: nginx would give its folders to
    // "nobody", whom the kernel cannot name.
    const QByteArray config =
        "user root root;\n"
        "pid " + dir + "/nginx.pid;\n"
        "error_log stderr warn;\n"
        "events { worker_connections 64; }\n"
        "http {\n"
        "    client_body_temp_path " + dir + "/body;\n"
        "    proxy_temp_path " + dir + "/proxy;\n"
        "    fastcgi_temp_path " + dir + "/fastcgi;\n"
        "    uwsgi_temp_path " + dir + "/uwsgi;\n"
        "    scgi_temp_path " + dir + "/scgi;\n"
        "    map $request $request_form { \"~^[A-Z]+ /\" origin; default absolute; }\n"
        "    log_format form '$request_form $uri';\n"
        "    access_log " + dir + "/access.log form;\n"
        "    server {\n"
        "        listen 127.0.0.1:443 ssl;\n"
        "        server_name " + names.join(QLatin1Char(' ')).toLatin1() + ";\n"
        "        ssl_certificate " + certificate.toLocal8Bit() + ";\n"
        "        ssl_certificate_key " + key.toLocal8Bit() + ";\n"
        "        location / {\n"
        "            proxy_pass http://127.0.0.1:" + QByteArray::number(backendPort) + ";\n"
        "            proxy_set_header Host $host;\n"
        "            proxy_http_version 1.1;\n"
        "            proxy_buffering off;\n"
        "        }\n"
        "    }\n"
        "}\n";
    return file.write(config) == config.size();
}

bool NginxOrigin::waitUntilListening(QString& error)
{
    // Polls for up to 10 s. Each round first checks whether nginx has exited, in which case its
    // merged output is the error. It then tries a connection, waiting at most 500 ms.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning) {
            error = QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), 443);
        if (probe.waitForConnected(500))
            return true;
        m_process.waitForFinished(50); // a pause that also notices an early exit
    }
    // Reached only when nginx kept running but never accepted on 443. Whatever it printed is
    // appended.
    error = QStringLiteral("nginx did not listen on 127.0.0.1:443: ") + QString::fromLocal8Bit(m_process.readAll());
    return false;
}

QStringList NginxOrigin::requests() const
{
    // Yields an empty list when the log cannot be opened, for example before start().
    // SkipEmptyParts drops the empty piece after the final newline.
    QFile log(m_dir.filePath(QStringLiteral("access.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
