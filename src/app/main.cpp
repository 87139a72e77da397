#include "app/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
    QApplication app(argc, argv);
    // The main window may be hidden in the tray; only quit() ends the program.
    app.setQuitOnLastWindowClosed(false);

    Startup startup;
    startup.showMainWindow();
    return app.exec();
}
