#include "app/singleinstance.h"
#include "app/startup.h"
#include "widgets/browser.h"
#include "widgets/frenchtoolkit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
    // Before anything heavy: a second start on the same settings only brings the first one's
    // window back.
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Role::Second)
        return 0;
    QApplication app(argc, argv);
    // The main window may be hidden in the tray; only quit() ends the program.
    app.setQuitOnLastWindowClosed(false);
    FrenchToolkit::install();
    // Its exit status tells when no browser could open a page; the toolkit's own call cannot.
    Browser::useDesktopCommand();

    Startup startup;
    QObject::connect(&instance, &SingleInstance::showRequested, &instance,
                     [&startup] { startup.bringBackMainWindow(); });
    instance.serve();
    startup.showMainWindow(app.arguments().contains(QStringLiteral("--autostart")));
    return app.exec();
}
