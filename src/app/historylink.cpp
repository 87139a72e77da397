#include "app/historylink.h"

#include "app/mainformimpl.h"
#include "history/historyformimpl.h"
#include "history/historyimport.h"
#include "history/historystore.h"
#include "line/archive.h"
#include "line/featuresformimpl.h"
#include "line/linereading.h"
#include "ratetest/rateformimpl.h"
#include "widgets/alertformimpl.h"
#include "widgets/windowopener.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// The store, with its one warning when a damaged file had to be set aside.
HistoryStore& store()
{
    HistoryStore& history = HistoryStore::shared();
    static bool warned = false;
    if (!warned) {
        warned = true;
        QObject::connect(&history, &HistoryStore::setAside, &history, [](const QString& asideName) {
            AlertFormImpl::alert(nullptr,
                                 QStringLiteral("L'historique de la ligne était illisible : il a été mis "
                                                "de côté sous le nom<BR>") +
                                     asideName + QStringLiteral("<BR>et un nouvel historique commence."));
        });
    }
    return history;
}

// Both places the program has kept its archives: beside the program and in the documents.
QStringList archiveFolders()
{
    const QString name = QStringLiteral("Caractéristiques de ligne");
    QStringList folders = {QDir::current().absoluteFilePath(name),
                           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                               QLatin1Char('/') + name};
    folders.removeDuplicates();
    return folders;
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
    QObject::connect(window, &RateFormImpl::rateMeasured, &store(), &HistoryStore::recordRate,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void openHistory(QWidget* parent)
{
    if (!WindowOpener::instance<HistoryFormImpl>()) {
        const ArchiveFormat format{[](const QString& name) { return archiveDate(name).has_value(); },
                                   &readArchiveFile};
        importArchivesOnce(store(), archiveFolders(), format);
    }
    WindowOpener::open<HistoryFormImpl>(parent);
}

} // namespace HistoryLink
