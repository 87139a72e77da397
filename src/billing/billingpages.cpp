#include "billingpages.h"

#include "net/webrequest.h"

#include <QRegularExpression>
#include <QStringView>

namespace {

constexpr QStringView listMarker = u"<td valign=\"top\"><ul><li>";
// Keeps the marker's final "<li>", which the split below expects in front of every entry.
constexpr qsizetype listSkip = 21;
constexpr QStringView cellEnd = u"</td>";
constexpr QStringView listEnd = u"</a></ul>";
constexpr QStringView hrefEnd = u"\">";
constexpr QStringView phoneLink = u"<a href=\"suivi_conso_tel.pl";
constexpr QStringView tvLink = u"<a href=\"suivi_conso_tv.pl";
constexpr qsizetype hrefStart = 9; // <a href="

constexpr QStringView phoneMarker = u"Consommation courante --";
constexpr qsizetype titleSkip = 25; // the marker and the blank after it
constexpr QStringView boldEnd = u"</b>";
constexpr qsizetype amountWidth = 4;
constexpr QStringView landlinesMarker = u"Vers les fixes en France :</b></td><td align=\"right\"><b>";
constexpr QStringView mobilesMarker = u"Vers les mobiles :</b></td><td align=\"right\"><b>";
constexpr QStringView internationalMarker = u"Etranger :</b></td><td align=\"right\"><b>";
constexpr QStringView shortNumbersMarker = u"ciaux :</b></td><td align=\"right\"><b>";
constexpr QStringView totalMarker = u"Total TTC:</b></td><td align=\"right\"><b>";
const QString noCall = QStringLiteral("Pas de communication");
const QString euros = QStringLiteral(" euros TTC");

constexpr QStringView tvMarker = u"abonnements en cours";
constexpr QStringView rowEnd = u"</tr>";
constexpr QStringView totalStart = u"<td width=\"70%\">";
constexpr QStringView tableEnd = u"</table>";
const QString rowHead = QStringLiteral("<tr><td>");

static_assert(listMarker.size() == 25);
static_assert(listEnd.size() == 9);
static_assert(phoneMarker.size() == 24);
static_assert(mobilesMarker.size() == 48);
static_assert(internationalMarker.size() == 40);
static_assert(shortNumbersMarker.size() == 37);
static_assert(totalMarker.size() == 40);

// From `from` up to `end`; a missing end (negative) takes the rest of the text.
QString upTo(const QString& text, qsizetype from, qsizetype end)
{
    return text.mid(from, end < 0 ? -1 : end - from);
}

// The href of the link starting at `at`, up to the first "\">" after the link's start, made fit
// for our request line.
QString linkPath(const QString& text, qsizetype at)
{
    const QString href = upTo(text, at + hrefStart, text.indexOf(hrefEnd, at));
    return QStringLiteral("/conso/") + encodeLink(href);
}

// The entries between the list marker and the end of its cell, one piece each.
QStringList listPieces(const QString& page, qsizetype marker)
{
    QString list = page.mid(marker + listSkip);
    const qsizetype end = list.indexOf(cellEnd);
    if (end >= 0)
        list.truncate(end);
    static const QRegularExpression separator(QStringLiteral("<?/?a?>?<li> <a href=\""));
    return list.split(separator, Qt::SkipEmptyParts);
}

void addEntry(InvoiceList& list, const QString& piece, const QString& invoiceBase)
{
    // Without "\">" the whole piece is the address and the label loses one character.
    const qsizetype split = piece.lastIndexOf(hrefEnd);
    const QString address = split < 0 ? piece : piece.left(split);
    const QString label = piece.mid(split + hrefEnd.size());
    list.addresses.append(invoiceBase + address);
    list.labels.append(label);
}

void findLinks(InvoiceList& list, const QString& remainder)
{
    const qsizetype phone = remainder.indexOf(phoneLink);
    if (phone < 0)
        return;
    list.phonePath = linkPath(remainder, phone);
    const qsizetype tv = remainder.indexOf(tvLink, phone);
    if (tv >= 0)
        list.tvPath = linkPath(remainder, tv);
}

// The amount behind a category's marker, read up to its "</b>" so that every digit shows;
// four characters when the page is cut before the end marker.
QString amountAt(const QString& page, qsizetype at)
{
    const qsizetype end = page.indexOf(boldEnd, at);
    return (end < 0 ? page.mid(at, amountWidth) : page.mid(at, end - at)) + euros;
}

// Each category is searched from the period's title on, wherever the provider lists it.
QString category(const QString& page, QStringView marker, qsizetype from)
{
    const qsizetype at = page.indexOf(marker, from);
    return at < 0 ? noCall : amountAt(page, at + marker.size());
}

QString tvRows(const QString& page, qsizetype from)
{
    static const QRegularExpression rowImage(QStringLiteral("<tr><td><img src=\"/im/tv_abo_o(n|ff).gif\">"));
    QString rows;
    for (QRegularExpressionMatch m = rowImage.match(page, from); m.hasMatch();
         m = rowImage.match(page, from)) {
        // The row's text starts right after its image tag, whichever image it is.
        const qsizetype start = m.capturedEnd();
        const qsizetype end = page.indexOf(rowEnd, start);
        if (end < 0) {
            rows += rowHead + page.mid(start);
            break;
        }
        rows += rowHead + page.mid(start, end + rowEnd.size() - start);
        from = end;
    }
    return rows.replace(QStringLiteral("&euro;"), QStringLiteral("euros"));
}

QString tvTotal(const QString& page)
{
    QString total = QStringLiteral("<tr>");
    const qsizetype start = page.indexOf(totalStart);
    if (start >= 0)
        total += upTo(page, start, page.indexOf(tableEnd, start));
    total.replace(QStringLiteral("&euro;"), QStringLiteral("euros"));
    for (const char* markup :
         {"&nbsp;", "<font color=\"#61718A\">", "<font color=\"#CC0000\" size=\"3\">", "</font>"})
        total.remove(QLatin1String(markup));
    static const QRegularExpression bold(QStringLiteral("</?b>"));
    return total.remove(bold);
}

} // namespace

InvoiceList extractInvoiceList(const QString& page, const QString& siteBase)
{
    InvoiceList list;
    const qsizetype marker = page.indexOf(listMarker);
    list.markerFound = marker >= 0;
    if (!list.markerFound)
        return list;
    QStringList pieces = listPieces(page, marker);
    if (pieces.isEmpty())
        return list;

    // A last piece without the list's end keeps its whole text; the remainder then starts at its
    // ninth character, as the provider's pages have always been read.
    QString& last = pieces.last();
    const qsizetype end = last.indexOf(listEnd);
    const QString remainder = last.mid(end + listEnd.size());
    if (end >= 0)
        last.truncate(end);

    const QString invoiceBase = siteBase + QStringLiteral("/conso/");
    for (const QString& piece : pieces)
        addEntry(list, piece, invoiceBase);
    findLinks(list, remainder);
    return list;
}

ConsumptionPlan planConsumption(const InvoiceList& list, Offer offer)
{
    ConsumptionPlan plan;
    if (!list.phonePath || !offer.hasTelephony())
        return plan;
    plan.phone = true;
    if (list.tvPath && offer.hasTelevision())
        plan.tv = true;
    else
        plan.height = InvoicesHeight::Phone;
    return plan;
}

int heightAfterTelevision(bool phoneFilled, bool tvFilled)
{
    if (tvFilled)
        return InvoicesHeight::Full;
    return phoneFilled ? InvoicesHeight::TvFailed : InvoicesHeight::List;
}

std::optional<int> initialInvoicesHeight(Offer offer)
{
    if (!offer.hasTelephony())
        return InvoicesHeight::List;
    if (!offer.hasTelevision())
        return InvoicesHeight::Phone;
    return std::nullopt;
}

PhoneConsumption extractPhoneConsumption(const QString& page)
{
    PhoneConsumption phone;
    const qsizetype marker = page.indexOf(phoneMarker);
    phone.markerFound = marker >= 0;
    if (!phone.markerFound)
        return phone;
    const qsizetype title = marker + titleSkip;
    phone.title = upTo(page, title, page.indexOf(boldEnd, title));
    phone.landlines = category(page, landlinesMarker, title);
    phone.mobiles = category(page, mobilesMarker, title);
    phone.international = category(page, internationalMarker, title);
    phone.shortNumbers = category(page, shortNumbersMarker, title);
    phone.total = category(page, totalMarker, title);
    return phone;
}

TvConsumption extractTvConsumption(const QString& page)
{
    TvConsumption tv;
    const qsizetype marker = page.indexOf(tvMarker);
    tv.markerFound = marker >= 0;
    if (!tv.markerFound)
        return tv;
    tv.rowsHtml = tvRows(page, marker);
    tv.totalText = tvTotal(page);
    tv.rowCount = int(tv.rowsHtml.count(rowHead));
    return tv;
}
