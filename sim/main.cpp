/*
 * Starts the simulator from the command line. It parses and checks the options, starts
 * ProviderSim, optionally puts the TLS front before it and optionally starts the IMAP server. It
 * then prints where it listens and runs the event loop. With --tls-dir the front takes the
 * requested port and the simulator takes a free one; without it the simulator takes the port
 * itself. A bad --port or --rate value exits with 2, and a failed listen or missing certificate
 * exits with 1.
 */
#include "imapsim.h"
#include "providersim.h"
#include "tlsfront.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("The provider's sites and ours on 127.0.0.1; point the proxy setting at it."));
    options.addHelpOption();
    // Because of the default "0", a missing --port means any free port.
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption versionOption(QStringLiteral("version-text"),
                                           QStringLiteral("Body of our web site's /version.php."),
                                           QStringLiteral("X"));
    const QCommandLineOption rateOption(QStringLiteral("rate"),
                                        QStringLiteral("Send responses at N bytes per second (0: at once)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    // This option has no default, so isSet alone decides whether IMAP runs at all.
    const QCommandLineOption imapOption(
        QStringLiteral("imap-port"),
        QStringLiteral("Also serve the demo mailboxes over IMAP on this port (0: any)."),
        QStringLiteral("N"));
    const QCommandLineOption tlsOption(
        QStringLiteral("tls-dir"),
        QStringLiteral("Serve https through CONNECT with the certificate make-ca.sh left in this folder."),
        QStringLiteral("DIR"));
    const QCommandLineOption proxyLoginOption(
        QStringLiteral("proxy-login"),
        QStringLiteral("With --tls-dir: ask for this proxy login (and --proxy-password), as an "
                       "authenticating proxy does."),
        QStringLiteral("LOGIN"));
    const QCommandLineOption proxyPasswordOption(QStringLiteral("proxy-password"),
                                                 QStringLiteral("The proxy password to ask for."),
                                                 QStringLiteral("PASSWORD"));
    options.addOption(portOption);
    options.addOption(tlsOption);
    options.addOption(proxyLoginOption);
    options.addOption(proxyPasswordOption);
    options.addOption(versionOption);
    options.addOption(imapOption);
    options.addOption(rateOption);
    // process handles --help and unknown options itself, exiting before any server starts.
    options.process(app);

    bool ok = false;
    // toUInt rejects negatives and text. The range check keeps the later quint16 cast from
    // wrapping a value such as 70000.
    const uint port = options.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "tavlin-sim: bad port %s\n", qPrintable(options.value(portOption)));
        return 2;
    }
    // Zero leaves responses unpaced, since pacing only applies to a positive rate.
    const qint64 rate = options.value(rateOption).toLongLong(&ok);
    if (!ok || rate < 0) {
        std::fprintf(stderr, "tavlin-sim: bad rate %s\n", qPrintable(options.value(rateOption)));
        return 2;
    }
    ProviderSim sim;
    sim.setRateLimit(rate);
    if (options.isSet(versionOption))
        sim.setVersion(options.value(versionOption).toLatin1());
    // With TLS, the simulator itself sits on a port of its own behind the front.
    const bool tls = options.isSet(tlsOption);
    // Behind the front, the simulator takes any free port so that the front can claim the
    // requested one.
    if (!sim.listen(tls ? 0 : static_cast<quint16>(port))) {
        std::fprintf(stderr, "tavlin-sim: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::unique_ptr<TlsFront> front;
    if (tls) {
        const QString dir = options.value(tlsOption);
        // A null configuration means the certificate or key in the folder could not be used, so
        // the process stops before serving https.
        const QSslConfiguration configuration = TlsFront::serverConfiguration(
            dir + QStringLiteral("/server.pem"), dir + QStringLiteral("/server.key"));
        if (configuration.isNull()) {
            std::fprintf(stderr, "tavlin-sim: no certificate and key in %s\n", qPrintable(dir));
            return 1;
        }
        // The front forwards to the simulator's actual port, which is known only after its listen.
        front = std::make_unique<TlsFront>(sim.port(), configuration);
        if (options.isSet(proxyLoginOption)) {
            // Builds the value for Basic authentication, base64 of "login:password". A login "u"
            // with password "p" gives "Basic dTpw". Without --proxy-password, the pair is
            // "login:".
            const QByteArray pair =
                (options.value(proxyLoginOption) + QLatin1Char(':') + options.value(proxyPasswordOption))
                    .toUtf8();
            front->setRequiredAuthorization("Basic " + pair.toBase64());
        }
        if (!front->listen(static_cast<quint16>(port))) {
            std::fprintf(stderr, "tavlin-sim: cannot listen on 127.0.0.1:%u\n", port);
            return 1;
        }
    }
    // Reports the port clients connect to: the front's with TLS, otherwise the simulator's.
    std::printf("tavlin-sim listening on 127.0.0.1:%u\n",
                static_cast<unsigned>(front ? front->port() : sim.port()));
    ImapSim imap;
    if (options.isSet(imapOption)) {
        const uint imapPort = options.value(imapOption).toUInt(&ok);
        // Mailboxes are added before listening, because each connection copies the table when it
        // is accepted.
        imap.addDemoMailboxes();
        // One message covers both a bad value and a failed listen.
        if (!ok || imapPort > 65535 || !imap.listen(static_cast<quint16>(imapPort))) {
            std::fprintf(stderr, "tavlin-sim: cannot serve IMAP on 127.0.0.1:%s\n",
                         qPrintable(options.value(imapOption)));
            return 1;
        }
        // Not in the "127.0.0.1:N" form, which readers of this output take for the HTTP port.
        std::printf("tavlin-sim IMAP on 127.0.0.1 port %u\n", static_cast<unsigned>(imap.port()));
    }
    // Flushes so that a reader on a pipe sees the port lines before the event loop takes over.
    std::fflush(stdout);
    return app.exec();
}
