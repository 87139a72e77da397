#pragma once

#include "base/offer.h"

#include <QString>
#include <QStringList>

#include <optional>

// The invoice list page of the subscriber site, ready for the list box.
struct InvoiceList
{
    bool markerFound = false; // "<td valign="top"><ul><li>" was there: the expected page
    QStringList labels;       // list texts in page order; equal labels all stay
    // The full address of each entry, in the same order: equal labels keep their own.
    QStringList addresses;
    // "/conso/" + the link's href. The television link only counts after the telephone one.
    std::optional<QString> phonePath;
    std::optional<QString> tvPath;
};

// `siteBase` is the subscriber site's origin ("https://" + its host), without a trailing slash.
InvoiceList extractInvoiceList(const QString& page, const QString& siteBase);

// Window heights, each cutting the window below one of its bands.
namespace InvoicesHeight {
constexpr int Full = 600;     // invoices, telephone and television
constexpr int Phone = 475;    // invoices and telephone
constexpr int TvFailed = 477; // after a television failure
constexpr int List = 263;     // invoices only
} // namespace InvoicesHeight

// The height once the television page has been answered: the window ends below the last band
// that shows something, so that neither an empty band stays nor a filled one is cut off.
int heightAfterTelevision(bool phoneFilled, bool tvFilled);

// Which consumption pages the window asks for, and the height it then fixes, if any.
struct ConsumptionPlan
{
    bool phone = false;
    bool tv = false;
    std::optional<int> height;
};

ConsumptionPlan planConsumption(const InvoiceList& list, Offer offer);

// The window height fixed at first show; nullopt keeps the full 600.
std::optional<int> initialInvoicesHeight(Offer offer);

// The current period of the telephone consumption page.
struct PhoneConsumption
{
    bool markerFound = false; // "Consommation courante --"
    QString title;            // the line's title, after the marker up to "</b>"
    // Each: the amount + " euros TTC", or "Pas de communication" when its category is missing.
    // The categories add up to the total, so every one the page lists is read.
    QString landlines;
    QString mobiles;
    QString international;
    QString shortNumbers;
    QString total;
};

PhoneConsumption extractPhoneConsumption(const QString& page);

// The subscriptions of the television consumption page.
struct TvConsumption
{
    bool markerFound = false; // "abonnements en cours"
    QString rowsHtml;         // "<tr><td>…</tr>" per channel or pack, "&euro;" spelt "euros"
    QString totalText;        // "<tr>" + the total table's cell, stripped of its markup
    int rowCount = 0;         // occurrences of "<tr><td>" in rowsHtml
    // More rows than the box shows: it scrolls.
    bool scrollable() const { return rowCount > 2; }
};

TvConsumption extractTvConsumption(const QString& page);
