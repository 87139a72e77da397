// Seeds the demo's line history: a year of readings with a spring incident and a few rate
// tests. XDG_DATA_HOME chooses the folder; an existing history is left alone.
#include "history/historystore.h"
#include "samplehistory.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
    QCoreApplication app(argc, argv);
    if (QFile::exists(HistoryStore::defaultPath()))
        return 0;
    HistoryStore store;
    seedSampleHistory(store, QDate::currentDate(), 365, 14);
    // The demo has no archives of its own to take in.
    store.setArchivesImported();
    return store.isUsable() ? 0 : 1;
}
