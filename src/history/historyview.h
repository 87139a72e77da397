#pragma once

#include "base/linereading.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

// What the history window shows of the readings, apart from any widget.
namespace HistoryView {

enum class Range { Month, Year, All };

// The first moment a range shows, counted back from `now`; invalid for All.
QDateTime rangeStart(Range range, const QDateTime& now);

// The chart's points, oldest first, x in milliseconds since the epoch; a missing value leaves
// a gap rather than a zero.
struct LineSeries
{
    QVector<QPointF> down, up, margin;
};
LineSeries lineSeries(const QVector<LineReading>& readings, const QDateTime& from);
QVector<QPointF> rateSeries(const QVector<RateReading>& rates, const QDateTime& from);

// The readings' table: column headers and each cell's text (empty where a value is missing).
QStringList readingHeaders();
QString readingCell(const LineReading& reading, int column);
QStringList rateHeaders();
QString rateCell(const RateReading& rate, int column);

// dd/mm/yyyy
QString dayText(const QDateTime& time);
// A measure with the French decimal comma, as precise as it was read.
QString decimalText(double value);

// The readings for a French spreadsheet: UTF-8 with a byte-order mark, ";" between fields,
// "," as the decimal mark, oldest first.
QByteArray readingsCsv(const QVector<LineReading>& readings);

} // namespace HistoryView
