/*
 * Ties the line and rate windows to the shared history store, and opens the history window.
 * store() returns the shared store and, on first use, connects its three warnings to alerts.
 * followLineWindow and followRateWindow forward readings to the store through queued connections,
 * so each window's own work runs first. openHistory finds the window's entry point, either linked
 * into tests through a weak symbol or resolved from a module file, and passes importArchives to be
 * run before the window first shows.
 */
#include "app/historylink.h"

#include "app/mainformimpl.h"
#include "base/installation.h"
#include "history/historyimport.h"
#include "history/historystore.h"
#include "history/historywindow.h"
#include "line/archive.h"
#include "line/featuresformimpl.h"
#include "line/linereading.h"
#include "ratetest/rateformimpl.h"
#include "widgets/alertformimpl.h"

#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QStandardPaths>

// Weak: null in the program, which loads the window's module; tests link the window in.
extern "C" void tavlinOpenHistoryWindow(QWidget* parent, void (*beforeFirstShow)()) __attribute__((weak));

namespace {

// The store, with its warnings, each said once. Queued: the store is never re-entered from
// the alert's own event loop.
HistoryStore& store()
{
    HistoryStore& history = HistoryStore::shared();
    // The connections are made only on the first call, so each warning has a single alert behind
    // it.
    static bool warned = false;
    if (!warned) {
        warned = true;
        const auto queued = Qt::QueuedConnection;
        QObject::connect(
            &history, &HistoryStore::setAside, &history,
            [](const QString& asideName) {
                AlertFormImpl::alert(nullptr,
                                     QStringLiteral("L'historique de la ligne était illisible : il a été mis "
                                                    "de côté sous le nom<BR>") +
                                         asideName.toHtmlEscaped() +
                                         QStringLiteral("<BR>et un nouvel historique commence."));
            },
            queued);
        QObject::connect(
            &history, &HistoryStore::unwritable, &history,
            [](const QString& path, const QString& reason) {
                AlertFormImpl::alert(
                    nullptr, QStringLiteral("L'historique de la ligne ne peut pas être enregistré "
                                            "dans<BR>") +
                                 path.toHtmlEscaped() + QStringLiteral("<BR>: ") + reason.toHtmlEscaped() +
                                 QStringLiteral(".<BR>Les relevés sont gardés jusqu'à la "
                                                "fermeture de Tavlin et enregistrés dès que "
                                                "possible."));
            },
            queued);
        QObject::connect(
            &history, &HistoryStore::newerSchema, &history,
            [](const QString& path) {
                AlertFormImpl::alert(nullptr,
                                     QStringLiteral("L'historique de la ligne<BR>") + path.toHtmlEscaped() +
                                         QStringLiteral("<BR>vient d'une version plus récente de Tavlin : "
                                                        "il est affiché sans être modifié, et les relevés "
                                                        "de cette session n'y sont pas enregistrés."));
            },
            queued);
    }
    return history;
}

// Both places the program has kept its archives: beside the program and in the documents.
QStringList archiveFolders()
{
    // When the current folder and the documents folder are the same, removeDuplicates leaves a
    // single entry.
    const QString name = QStringLiteral("Caractéristiques de ligne");
    QStringList folders = {QDir::current().absoluteFilePath(name),
                           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                               QLatin1Char('/') + name};
    folders.removeDuplicates();
    return folders;
}

using OpenWindow = decltype(&tavlinOpenHistoryWindow);

OpenWindow windowOpener()
{
    // A weak symbol that is not linked has a null address, and the module is loaded only then.
    if (&tavlinOpenHistoryWindow)
        return &tavlinOpenHistoryWindow;
    // Resolved once: a null result is cached too. The failure is logged once, and each later
    // openHistory shows the alert.
    static OpenWindow loaded = [] {
        QLibrary module(Installation::moduleFile(QString::fromLatin1(HistoryWindowModule)));
        auto open = reinterpret_cast<OpenWindow>(module.resolve(HistoryWindowEntry));
        if (!open)
            qWarning().noquote() << "History window:" << module.errorString();
        return open;
    }();
    return loaded;
}

void importArchives()
{
    // A file counts as an archive when archiveDate finds a date in its name, and it is read with
    // readArchiveFile.
    const ArchiveFormat format{[](const QString& name) { return archiveDate(name).has_value(); },
                               &readArchiveFile};
    importArchivesOnce(store(), archiveFolders(), format);
}

} // namespace

namespace HistoryLink {

void followLineWindow(FeaturesFormImpl* window, MainFormImpl* mainWindow)
{
    // Queued: the window is filled and painted before the reading is written.
    QObject::connect(window, &FeaturesFormImpl::lineRead, &store(), &HistoryStore::record,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    QObject::connect(window, &FeaturesFormImpl::historyRequested, mainWindow, &MainFormImpl::showHistory,
                     Qt::UniqueConnection);
}

void followRateWindow(RateFormImpl* window)
{
    // The latest stored reading gives the rate window its line's down rate, or nullopt when none
    // is stored.
    const std::optional<LineReading> latest = store().latestReading();
    window->setLineRate(latest ? latest->downKbits : std::nullopt);
    QObject::connect(window, &RateFormImpl::rateMeasured, &store(), &HistoryStore::recordRate,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void openHistory(QWidget* parent)
{
    // With no entry point, the user is asked to reinstall instead.
    if (OpenWindow open = windowOpener())
        open(parent, &importArchives);
    else
        AlertFormImpl::alert(parent,
                             QStringLiteral("L'historique de la ligne ne peut pas s'ouvrir : "
                                            "un fichier du programme manque.<BR>Réinstallez Tavlin."));
}

} // namespace HistoryLink
