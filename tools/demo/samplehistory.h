#pragma once

#include <QDate>

class HistoryStore;

// A plausible line: daily evening readings up to the day before `end`, a rate drop with a
// shrinking noise margin for two weeks of the last spring and its recovery, and `rateTests`
// rate tests spread over the same days. The same arguments always give the same readings.
void seedSampleHistory(HistoryStore& store, const QDate& end, int days, int rateTests);
