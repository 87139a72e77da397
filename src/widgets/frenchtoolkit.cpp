/*
 * Loads Qt's French qtbase translations into the application once, keeping the installed
 * translator in a function-static so that later calls return true at once.
 */
#include "widgets/frenchtoolkit.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcFrenchToolkit, "tavlin.widgets")

namespace FrenchToolkit {

bool install()
{
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    // Parented to the application so it lasts the whole run; deleted when loading fails, which
    // leaves translator null so a later call tries again.
    auto* loaded = new QTranslator(QCoreApplication::instance());
    // The locale is named, not taken from the system: an English desktop gets French too.
    if (!loaded->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qCWarning(lcFrenchToolkit) << "Traductions françaises de Qt introuvables dans"
                                   << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

} // namespace FrenchToolkit
