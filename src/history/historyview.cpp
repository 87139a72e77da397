/*
 * Turns stored line and rate readings into what the history window shows: chart points, table cell
 * texts and a CSV export for a spreadsheet. Readings come in newest first, so the series and the
 * CSV walk them backwards to come out oldest first. rangeStart gives the cut-off date that
 * lineSeries and rateSeries take, and an invalid date means no cut at all. Numbers go through a
 * French locale without group separators, so the decimal mark is a comma.
 */
#include "history/historyview.h"

#include <QLocale>

#include <algorithm>

namespace HistoryView {

namespace {

QString optionalText(const std::optional<int>& value)
{
    // A missing value gives an empty string, so its table cell stays blank instead of showing 0.
    return value ? QString::number(*value) : QString();
}

QString optionalText(const std::optional<double>& value)
{
    return value ? decimalText(*value) : QString();
}

// One decimal in the table, so that a column of decibels lines up.
QString measureText(const std::optional<double>& value)
{
    if (!value)
        return QString();
    // Unlike decimalText, this rounds to one decimal: 12.34 gives "12,3", and 1234.5 stays
    // "1234,5" with no group separator.
    QLocale french(QLocale::French, QLocale::France);
    french.setNumberOptions(QLocale::OmitGroupSeparator);
    return french.toString(*value, 'f', 1);
}

void addPoint(QVector<QPointF>& series, const QDateTime& time, const std::optional<double>& value)
{
    // A missing value appends no point, which is what leaves the gap in the chart.
    if (value)
        series.append(QPointF(double(time.toMSecsSinceEpoch()), *value));
}

std::optional<double> widened(const std::optional<int>& value)
{
    // The kbit/s rates are integers; widening them lets them go through the same addPoint as the
    // decibel measures.
    return value ? std::optional<double>(*value) : std::nullopt;
}

// A spreadsheet reads ";", quotes and line breaks inside a field only when it is quoted.
QString csvField(QString text)
{
    // Most fields need no quoting and are returned unchanged.
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // Inner quotes are doubled before wrapping, so a"b becomes "a""b".
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QDateTime rangeStart(Range range, const QDateTime& now)
{
    switch (range) {
    case Range::Month:
        // QDateTime::addMonths moves to the last valid day, so one month before 31 March is the
        // end of February.
        return now.addMonths(-1);
    case Range::Year:
        return now.addYears(-1);
    case Range::All:
        break;
    }
    // The invalid date tells lineSeries and rateSeries to keep every reading.
    return QDateTime();
}

LineSeries lineSeries(const QVector<LineReading>& readings, const QDateTime& from)
{
    LineSeries series;
    // Walking backwards turns the newest-first input into the oldest-first order the chart needs.
    for (auto it = readings.crbegin(); it != readings.crend(); ++it) {
        // Each of the three series takes its own value, so a reading without a rate can still add
        // its noise margin.
        if (from.isValid() && it->time < from)
            continue;
        addPoint(series.down, it->time, widened(it->downKbits));
        addPoint(series.up, it->time, widened(it->upKbits));
        addPoint(series.margin, it->time, it->noiseMarginDb);
    }
    return series;
}

QVector<QPointF> rateSeries(const QVector<RateReading>& rates, const QDateTime& from)
{
    QVector<QPointF> series;
    for (auto it = rates.crbegin(); it != rates.crend(); ++it) {
        if (!from.isValid() || it->time >= from)
            addPoint(series, it->time, double(it->kiloBits));
    }
    return series;
}

QStringList readingHeaders()
{
    return {QStringLiteral("Date"), QStringLiteral("Débit descendant (kbit/s)"),
            QStringLiteral("Débit montant (kbit/s)"), QStringLiteral("Marge de bruit (dB)"),
            QStringLiteral("Affaiblissement (dB)")};
}

// Column numbers follow the order of readingHeaders; any other number gives an empty cell.
QString readingCell(const LineReading& reading, int column)
{
    switch (column) {
    case 0:
        return dayText(reading.time);
    case 1:
        return optionalText(reading.downKbits);
    case 2:
        return optionalText(reading.upKbits);
    case 3:
        return measureText(reading.noiseMarginDb);
    case 4:
        return measureText(reading.attenuationDb);
    default:
        return QString();
    }
}

QStringList rateHeaders()
{
    return {QStringLiteral("Date"), QStringLiteral("Débit (kbit/s)"), QStringLiteral("Débit (Ko/s)")};
}

QString rateCell(const RateReading& rate, int column)
{
    switch (column) {
    case 0:
        return dayText(rate.time);
    case 1:
        return QString::number(rate.kiloBits);
    case 2:
        return QString::number(rate.kiloBytes);
    default:
        return QString();
    }
}

QString dayText(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd/MM/yyyy"));
}

QString decimalText(double value)
{
    QLocale french(QLocale::French, QLocale::France);
    french.setNumberOptions(QLocale::OmitGroupSeparator);
    // Up to 12 significant digits with 'g' keeps a measure as read without trailing zeros: 3.5
    // gives "3,5".
    return french.toString(value, 'g', 12);
}

QByteArray readingsCsv(const QVector<LineReading>& readings)
{
    const QStringList header = {QStringLiteral("Date"),
                                QStringLiteral("Heure"),
                                QStringLiteral("Offre"),
                                QStringLiteral("Longueur (m)"),
                                QStringLiteral("Affaiblissement (dB)"),
                                QStringLiteral("Synchronisation"),
                                QStringLiteral("Débit descendant (kbit/s)"),
                                QStringLiteral("Débit montant (kbit/s)"),
                                QStringLiteral("Marge de bruit (dB)")};
    // Lines end with CRLF, header included.
    QString text = header.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (auto it = readings.crbegin(); it != readings.crend(); ++it) {
        // Attenuation and margin keep their full precision here, unlike the table's single
        // decimal.
        const QStringList fields = {dayText(it->time),
                                    it->time.toString(QStringLiteral("HH:mm")),
                                    it->offer,
                                    optionalText(it->lengthMeters),
                                    optionalText(it->attenuationDb),
                                    it->syncState,
                                    optionalText(it->downKbits),
                                    optionalText(it->upKbits),
                                    optionalText(it->noiseMarginDb)};
        QStringList quoted;
        std::transform(fields.cbegin(), fields.cend(), std::back_inserter(quoted), csvField);
        text += quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    // The byte-order mark goes in front so a spreadsheet reads the text as UTF-8.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace HistoryView
