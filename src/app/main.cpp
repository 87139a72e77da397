#include "app/startup.h"
#include "widgets/browser.h"
#include "widgets/frenchtoolkit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
    QApplication app(argc, argv);
    // The main window may be hidden in the tray; only quit() ends the program.
    app.setQuitOnLastWindowClosed(false);
    FrenchToolkit::install();
    // Its exit status tells when no browser could open a page; the toolkit's own call cannot.
    Browser::useDesktopCommand();

    Startup startup;
    startup.showMainWindow();
    return app.exec();
}
