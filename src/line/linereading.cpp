/*
 * Turns a shown LineFeatures or an archived day file into a LineReading of numeric measures.
 * Numbers come from the leading digits of value texts and from DSLAM table cells located by their
 * row label. readArchive recovers the placeholder values by matching an archive against the
 * template it was written from, then uses the same fillMeasures as a live page. readArchiveFile
 * takes the date from the file name and uses the template next to the archive, or the default
 * folder's.
 */
#include "line/linereading.h"

#include "line/archive.h"
#include "line/featurespage.h"
#include "line/pagescan.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

// The leading number of "1850 mètres", "24.5 dB" or "6,5".
std::optional<double> leadingNumber(const QString& text)
{
    // Examples: "24,5 dB" gives 24.5, "1850 mètres" gives 1850, " -3" gives -3, and "1.2.3" gives
    // 1.2.
    static const QRegularExpression number(QStringLiteral("^\\s*(-?\\d+(?:[.,]\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<int> leadingInteger(const QString& text)
{
    const std::optional<double> value = leadingNumber(text);
    // A fractional value such as "1850.5" gives no integer.
    if (!value || *value != static_cast<int>(*value))
        return std::nullopt;
    return static_cast<int>(*value);
}

// The text of the cell that follows the label's own cell, tags and blanks taken out.
std::optional<QString> cellAfter(const QString& table, QStringView label)
{
    const PagePos at = pagescan::find(table, label, 0);
    const PagePos labelEnd = pagescan::find(table, u"</td>", at);
    const PagePos cell = pagescan::find(table, u"<td", labelEnd);
    const PagePos open = pagescan::find(table, u">", cell);
    const PagePos close = pagescan::find(table, u"</td>", open);
    // Only the last two positions are checked. Example: "<td>Débit ATM montant</td><td
    // align=right><b>1024</b>&nbsp;kbit/s</td>" gives "1024 kbit/s".
    if (!open || !close)
        return std::nullopt;
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString value = table.mid(*open + 1, *close - *open - 1);
    value.remove(tag).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return value.simplified();
}

void fillMeasures(LineReading& reading, const QString& offer, const QString& length,
                  const QString& attenuation, const QString& table)
{
    reading.offer = offer;
    reading.lengthMeters = leadingInteger(length);
    reading.attenuationDb = leadingNumber(attenuation);
    const DslamValues dslam = dslamValues(table);
    reading.syncState = dslam.syncState;
    reading.downKbits = dslam.downKbits;
    reading.upKbits = dslam.upKbits;
    reading.noiseMarginDb = dslam.noiseMarginDb;
}

} // namespace

DslamValues dslamValues(const QString& table)
{
    DslamValues v;
    // A missing synchronisation row leaves the state empty.
    v.syncState = cellAfter(table, u"Etat de la synchronisation").value_or(QString());
    if (const auto down = cellAfter(table, u"Débit ATM descendant"))
        v.downKbits = leadingInteger(*down);
    if (const auto up = cellAfter(table, u"Débit ATM montant"))
        v.upKbits = leadingInteger(*up);
    if (const auto margin = cellAfter(table, u"Marge de bruit descendante"))
        v.noiseMarginDb = leadingNumber(*margin);
    return v;
}

LineReading lineReading(const LineFeatures& features, const QDateTime& time)
{
    LineReading reading;
    reading.time = time;
    // Measures come from the rewritten display table, so a Narrow layout, whose tableHtml is
    // empty, has no DSLAM values.
    fillMeasures(reading, features.offer.value, features.length.value, features.attenuation.value,
                 features.tableHtml);
    return reading;
}

std::optional<QDate> archiveDate(const QString& fileName)
{
    static const QRegularExpression name(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})\\.html$"));
    const QRegularExpressionMatch match = name.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    // Example: "5-12-2026.html" gives 5 December 2026; "31-2-2026.html" is not a valid date and
    // gives nullopt.
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<LineReading> readArchive(const QString& archive, const QString& templ, const QDate& date)
{
    static const QRegularExpression placeholder(
        QStringLiteral("\\$(tel_number|offer|NRA|length|attenuation|IP|DNS|freebox_number|details|date)"));
    // Walk the template and the archive side by side; no backtracking, so a hostile file costs
    // one pass.
    QHash<QString, QString> values;
    qsizetype inTemplate = 0;
    qsizetype inArchive = 0;
    QString pending; // the placeholder whose value runs up to the next piece of template text
    QRegularExpressionMatchIterator it = placeholder.globalMatch(templ);
    auto consume = [&](QStringView piece) {
        // Without a pending placeholder, the template text must sit exactly at inArchive. With
        // one, the first later occurrence ends that placeholder's value. Example: template
        // "<p>$NRA</p>" against "<p>LYO</p>" matches "<p>" at 0 and makes NRA pending; the tail
        // then gives NRA "LYO".
        const qsizetype at = pending.isEmpty()
                                 ? (QStringView(archive).mid(inArchive).startsWith(piece) ? inArchive : -1)
                                 : archive.indexOf(piece, inArchive);
        if (at < 0)
            return false;
        // A placeholder used twice keeps its first value. Two adjacent placeholders give the first
        // an empty value, since an empty piece is found at inArchive.
        if (!pending.isEmpty() && !values.contains(pending))
            values.insert(pending, archive.mid(inArchive, at - inArchive));
        inArchive = at + piece.size();
        return true;
    };
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!consume(QStringView(templ).mid(inTemplate, match.capturedStart() - inTemplate)))
            return std::nullopt;
        pending = match.captured(1);
        inTemplate = match.capturedEnd();
    }
    const QStringView tail = QStringView(templ).mid(inTemplate);
    // The template's tail must end the archive without overlapping what was already consumed.
    if (!archive.endsWith(tail) || archive.size() - tail.size() < inArchive)
        return std::nullopt;
    if (!pending.isEmpty() && !values.contains(pending))
        values.insert(pending, archive.mid(inArchive, archive.size() - tail.size() - inArchive));

    LineReading reading;
    // Archives carry only a day, so their readings are dated at noon.
    reading.time = QDateTime(date, QTime(12, 0));
    QString offer = values.value(QStringLiteral("offer"));
    // Matches the literal that fillArchiveTemplate keeps when no offer sentence was found.
    if (offer == QLatin1String("$offer"))
        offer.clear(); // the page named no offer
    fillMeasures(reading, offer, values.value(QStringLiteral("length")),
                 values.value(QStringLiteral("attenuation")), values.value(QStringLiteral("details")));
    // An archive that yields none of the five measures gives no reading.
    if (!reading.lengthMeters && !reading.attenuationDb && !reading.downKbits && !reading.upKbits &&
        !reading.noiseMarginDb)
        return std::nullopt;
    return reading;
}

std::optional<LineReading> readArchiveFile(const QString& path)
{
    const QFileInfo info(path);
    const std::optional<QDate> date = archiveDate(info.fileName());
    QFile file(path);
    if (!date || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The template beside the archive is tried first, then the default folder's.
    QFile templ(archiveTemplatePath(info.absolutePath()));
    if (!templ.open(QIODevice::ReadOnly)) {
        templ.setFileName(archiveTemplatePath(archiveFolder()));
        if (!templ.open(QIODevice::ReadOnly))
            return std::nullopt;
    }
    // Decoded as Latin-1, the way saveArchive writes both files.
    return readArchive(QString::fromLatin1(file.readAll()), QString::fromLatin1(templ.readAll()), *date);
}
