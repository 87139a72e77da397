#include "samplehistory.h"

#include "history/historystore.h"

#include <QtGlobal>

namespace {

// Repeatable wobble in [-1, 1] for a day: the demo looks the same at every run.
double wobble(qint64 day, int salt)
{
    quint32 x = quint32(day * 2654435761u) ^ quint32(salt * 40503u);
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return (x % 2001) / 1000.0 - 1.0;
}

// 1 on an ordinary day, down to about 0.43 in the middle of the spring incident.
double incident(const QDate& day, const QDate& end)
{
    const int springYear = end.month() > 5 ? end.year() : end.year() - 1;
    const QDate storm(springYear, 4, 8);
    const qint64 since = storm.daysTo(day);
    if (since < 0 || since > 16)
        return 1.0;
    if (since <= 2)
        return 1.0 - 0.57 * (since + 1) / 3.0; // the line degrades over a few days
    if (since <= 12)
        return 0.43;
    return 0.43 + 0.57 * (since - 12) / 4.0; // the repair, then resynchronisation
}

LineReading readingOf(const QDate& day, const QDate& end)
{
    const qint64 n = day.toJulianDay();
    const double health = incident(day, end);
    LineReading r;
    r.time = QDateTime(day, QTime(20, 0).addSecs(qint64(wobble(n, 1) * 3600)));
    r.offer = QStringLiteral("Freebox dégroupée");
    r.lengthMeters = 1850;
    r.attenuationDb = health < 1.0 ? 26.0 : 24.5;
    r.syncState = QStringLiteral("synchronisé");
    r.downKbits = int(8128 * health + (health < 1.0 ? 0 : wobble(n, 2) * 60));
    r.upKbits = health < 0.6 ? 640 : 1024;
    r.noiseMarginDb = qRound((6.5 * health + wobble(n, 3) * 0.6) * 10) / 10.0;
    return r;
}

} // namespace

void seedSampleHistory(HistoryStore& store, const QDate& end, int days, int rateTests)
{
    store.transaction();
    const QDate first = end.addDays(-days);
    for (int i = 0; i < days; ++i)
        store.record(readingOf(first.addDays(i), end));
    for (int i = 0; i < rateTests; ++i) {
        const QDate day = first.addDays(qint64(i) * days / qMax(1, rateTests));
        const qint64 kos = qint64(488 * incident(day, end) + wobble(day.toJulianDay(), 4) * 15);
        store.recordRate({QDateTime(day, QTime(21, 30)), kos * 8, kos});
    }
    store.commit();
}
