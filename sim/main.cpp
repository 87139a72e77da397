#include "providersim.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("The provider's sites and ours on 127.0.0.1; point the proxy setting at it."));
    options.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption versionOption(QStringLiteral("version-text"),
                                           QStringLiteral("Body of our web site's /version.php."),
                                           QStringLiteral("X"));
    options.addOption(portOption);
    options.addOption(versionOption);
    options.process(app);

    bool ok = false;
    const uint port = options.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "tavlin-sim: bad port %s\n", qPrintable(options.value(portOption)));
        return 2;
    }
    ProviderSim sim;
    if (options.isSet(versionOption))
        sim.setVersion(options.value(versionOption).toLatin1());
    if (!sim.listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "tavlin-sim: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("tavlin-sim listening on 127.0.0.1:%u\n", static_cast<unsigned>(sim.port()));
    std::fflush(stdout);
    return app.exec();
}
