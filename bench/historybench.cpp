// The line history at ten years: daily readings and as many rate tests. Prints the median time
// to open the history window with its chart and table, the median time to record one reading,
// and the store's size; exits 0 only when all three are within their targets.
#include "history/historyformimpl.h"
#include "history/historystore.h"
#include "samplehistory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

qint64 storeBytes(const QString& path)
{
    qint64 total = 0;
    for (const char* suffix : {"", "-wal", "-shm"})
        total += QFileInfo(path + QLatin1String(suffix)).size();
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavlin/history.sqlite"));
    const int days = 3650;
    {
        HistoryStore store(path);
        seedSampleHistory(store, QDate::currentDate(), days, days);
    }
    const qint64 seededBytes = storeBytes(path);

    // Each opening as the user gets it: a store opened afresh, the window built, shown and painted.
    std::vector<double> openings;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        HistoryStore store(path);
        HistoryFormImpl window(nullptr, &store);
        window.show();
        QCoreApplication::processEvents();
        window.grab();
        openings.push_back(elapsedMs(timer));
    }

    std::vector<double> recordings;
    {
        HistoryStore store(path);
        store.isUsable();
        for (int i = 0; i < std::max(runs, 50); ++i) {
            LineReading reading;
            reading.time = QDateTime::currentDateTime().addSecs(i);
            reading.offer = QStringLiteral("Freebox dégroupée");
            reading.lengthMeters = 1850;
            reading.attenuationDb = 24.5;
            reading.syncState = QStringLiteral("synchronisé");
            reading.downKbits = 8128;
            reading.upKbits = 1024;
            reading.noiseMarginDb = 6.5;
            QElapsedTimer timer;
            timer.start();
            store.record(reading);
            recordings.push_back(elapsedMs(timer));
        }
    }

    const double open = median(openings);
    const double record = median(recordings);
    const double megabytes = double(seededBytes) / (1024.0 * 1024.0);
    std::printf("history of %d readings and %d rate tests\n", days, days);
    std::printf("window open (median of %d): %8.1f ms   target <= 150 ms\n", runs, open);
    std::printf("one recording (median of %d): %6.2f ms   target <= 5 ms\n", int(recordings.size()), record);
    std::printf("store size:                  %6.2f MB   target < 2 MB (%lld bytes)\n", megabytes,
                static_cast<long long>(seededBytes));
    return open <= 150 && record <= 5 && megabytes < 2 ? 0 : 1;
}
