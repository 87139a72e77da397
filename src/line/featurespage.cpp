/*
 * Turns the technical tracking page into LineFeatures: label texts, clipboard summary lines, and
 * either the rewritten DSLAM table or a notice. extractLineFeatures threads one PagePos through
 * the extract* helpers in page order, each searching from where the previous field was found.
 * setValue keeps value, label, found flag and summary in step. isUnbundledOffer applied to the
 * extracted offer chooses the Details or Narrow layout. featuresCopyText joins the summary with
 * the text area's plain text.
 */
#include "featurespage.h"

#include "linemarkers.h"
#include "linerules.h"
#include "pagescan.h"

#include <QRegularExpression>

namespace m = linemarkers;
using pagescan::find;

namespace {

const QString crLf = QStringLiteral("\r\n");

// The prefix alone stays as the label when the value is never found.
LineValue prefixOnly(const QString& prefix)
{
    LineValue v;
    v.label = prefix;
    return v;
}

// The label is appended to, so each value must be set only once. The summary caption may differ
// from the label prefix: length gives the label "Longueur de ligne : 1850 mètres" and the summary
// line "Longueur : 1850 mètres\r\n".
void setValue(LineValue& v, const QString& value, const QString& caption, QString& summary)
{
    v.value = value;
    v.label += value;
    v.found = true;
    summary += caption + value + crLf;
}

void initLabels(LineFeatures& f)
{
    f.telephone = prefixOnly(QStringLiteral("Ligne téléphonique : "));
    f.offer = prefixOnly(QStringLiteral("Offre : "));
    f.nra = prefixOnly(QStringLiteral("NRA : "));
    f.length = prefixOnly(QStringLiteral("Longueur de ligne : "));
    f.attenuation = prefixOnly(QStringLiteral("Affaiblissement : "));
    f.ip = prefixOnly(QStringLiteral("Adresse IP : "));
    f.dns = prefixOnly(QStringLiteral("Personnalisation DNS : "));
    f.freeboxNumber = prefixOnly(QStringLiteral("Téléphone Freebox : "));
    f.dslamLabel = QStringLiteral("DSLAM : ");
}

// Offer, NRA, length, attenuation: a missing marker leaves the search position where it was.
PagePos extractUpTo(const QString& page, PagePos p, QStringView marker, const QString& suffix,
                    const QString& caption, LineValue& v, QString& summary)
{
    const PageCut cut = pagescan::cutUpTo(page, marker, p, m::boldEnd);
    if (cut.value)
        setValue(v, *cut.value + suffix, caption, summary);
    return cut.start ? cut.start : p;
}

PagePos extractOffer(const QString& page, PagePos p, LineFeatures& f)
{
    const PageCut cut = pagescan::cutUpTo(page, m::offer, p, m::fontEnd);
    // An offer split over several lines is joined before display.
    if (cut.value)
        setValue(f.offer, pagescan::joinLines(*cut.value), QStringLiteral("Raccordé en offre : "), f.summary);
    return cut.start ? cut.start : p;
}

PagePos extractIp(const QString& page, PagePos p, LineFeatures& f)
{
    const PageCut cut = linerules::cutIp(page, p);
    if (!cut.marker) {
        // A missing IP marker replaces the whole label and keeps it shown; the later searches get
        // no position.
        f.ip.label = QStringLiteral("Vous ne disposez pas d'une adresse IP fixe.");
        return std::nullopt;
    }
    if (cut.value)
        setValue(f.ip, *cut.value, QStringLiteral("Adresse IP : "), f.summary);
    return cut.start;
}

PagePos extractDns(const QString& page, PagePos p, LineFeatures& f)
{
    const PageCut cut = linerules::cutDns(page, p);
    if (!cut.marker) {
        // Without the DNS marker the label is hidden rather than showing the prefix alone.
        f.dns.shown = false;
        return std::nullopt;
    }
    if (cut.value)
        setValue(f.dns, *cut.value, QStringLiteral("Personnalisation DNS : "), f.summary);
    return cut.start;
}

PagePos extractFreeboxNumber(const QString& page, PagePos p, LineFeatures& f)
{
    const linerules::FreeboxNumber number = linerules::cutFreeboxNumber(page, p);
    if (!number.cut.value)
        f.freeboxNumber.shown = false;
    else
        setValue(f.freeboxNumber, *number.cut.value, QStringLiteral("Numéro de téléphone Freebox : "),
                 f.summary);
    return number.next;
}

// The DSLAM name sits before the table's first closing bold tag.
void extractDslamName(const QString& table, LineFeatures& f)
{
    const PagePos dslam = find(table, u"DSLAM", 0);
    const PagePos boldEnd = find(table, m::boldEnd, 0);
    // The 6 skips "DSLAM" and the one character after it. Example: "<b>DSLAM abc</b>" has DSLAM at
    // 3 and "</b>" at 12, so mid(9, 3) gives "abc". The check also rejects a "</b>" that comes
    // before the name.
    if (!dslam || !boldEnd || *boldEnd < *dslam + 6)
        return;
    f.dslamFound = true;
    f.dslamLabel += pagescan::joinLines(table.mid(*dslam + 6, *boldEnd - *dslam - 6));
}

// The text area cannot lay out the provider's split G-DMT cells, hence the merged cells.
QString displayTable(const QString& table)
{
    const PagePos row = find(table, m::firstRow, 0);
    // No row gives an empty tableHtml, so the text area shows nothing.
    if (!row)
        return QString();
    QString html = m::rowsTable.toString() + table.mid(*row);
    static const QRegularExpression interleaved(
        QStringLiteral("<td>Interleaved profile required for G-DMT lite</td>\n\t<td colspan=2 align=right>"));
    static const QRegularExpression bitrate(
        QStringLiteral("<td>Requested bitrate too high for G-DMT lite</td>\n\t<td colspan=2 align=right>"));
    html.replace(
        interleaved,
        QStringLiteral("<td colspan=2>Interleaved profile required for G-DMT lite</td><td align=right>"));
    html.replace(
        bitrate,
        QStringLiteral("<td colspan=2>Requested bitrate too high for G-DMT lite</td><td align=right>"));
    // This applies to every "cellpadding=0", including the prepended rowsTable heading.
    return html.replace(QStringLiteral("cellpadding=0"), QStringLiteral("cellpadding=-1"));
}

void extractDetails(const QString& page, PagePos p, LineFeatures& f)
{
    const std::optional<QString> table = pagescan::cutThrough(page, m::tableStart, p, m::tableEnd);
    if (!table)
        return;
    extractDslamName(*table, f);
    f.tableHtml = displayTable(*table);
}

void extractNotice(const QString& page, LineFeatures& f)
{
    const QString redFont = QStringLiteral("<font color='red'>");
    // A zone notice takes precedence: if its text is there but unclosed, the function returns
    // without trying the future-unbundling notice. Both searches start at the page's beginning,
    // not at the current position.
    if (find(page, u"Dégroupage de la zone", 0)) {
        const auto notice = pagescan::cutThrough(page, u"Dégroupage de la zone", 0, m::fontEnd);
        if (notice) {
            f.notice = NoticeKind::Zone;
            f.noticeLabel = redFont + pagescan::joinLines(*notice);
        }
        return;
    }
    const auto notice = pagescan::cutThrough(page, u"(votre ligne sera dégroupée", 0, m::fontEnd);
    if (notice) {
        f.notice = NoticeKind::Future;
        f.noticeLabel =
            redFont + pagescan::joinLines(*notice).remove(m::bold.toString()).remove(m::boldEnd.toString());
    }
}

} // namespace

LineFeatures extractLineFeatures(const QString& page)
{
    LineFeatures f;
    initLabels(f);
    const PageCut tel = linerules::cutTelephone(page);
    // Without a telephone value, telephoneFound stays false and every label keeps its prefix.
    if (!tel.value)
        return f;
    f.telephoneFound = true;
    setValue(f.telephone, *tel.value, QStringLiteral("Ligne téléphonique : "), f.summary);

    PagePos p = tel.marker;
    p = extractOffer(page, p, f);
    p = extractUpTo(page, p, m::nra, QString(), QStringLiteral("NRA : "), f.nra, f.summary);
    p = extractUpTo(page, p, m::length, QStringLiteral(" mètres"), QStringLiteral("Longueur : "), f.length,
                    f.summary);
    p = extractUpTo(page, p, m::attenuation, QStringLiteral(" dB"), QStringLiteral("Affaiblissement : "),
                    f.attenuation, f.summary);
    p = extractIp(page, p, f);
    p = extractDns(page, p, f);
    p = extractFreeboxNumber(page, p, f);

    // An offer that was never found has an empty value, which isUnbundledOffer alone decides on.
    if (linerules::isUnbundledOffer(f.offer.value)) {
        f.layout = FeaturesLayout::Details;
        extractDetails(page, p, f);
    } else {
        f.layout = FeaturesLayout::Narrow;
        extractNotice(page, f);
    }
    return f;
}

QString featuresCopyText(const QString& summary, const QString& plainTableText)
{
    static const QRegularExpression lineBeforeDigit(QStringLiteral("\n(?=\\d)"));
    // Example: "Débit\n1024" becomes "Débit 1024". The lookahead keeps the digit; a LF before a
    // letter stays.
    return summary + QString(plainTableText).replace(lineBeforeDigit, QStringLiteral(" "));
}
