/*
 * Fuzzes the invoice-list extractor with a Latin-1 page and a fixed site root. Each label must
 * have its address, a television link may appear only with the telephone one, and both links must
 * be printable ASCII without spaces or double quotes.
 */
#include "fuzzinput.h"

#include "billing/billingpages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InvoiceList list = extractInvoiceList(fuzz::page(data, size), QStringLiteral("http://site"));
    fuzz::check(list.markerFound || list.labels.isEmpty(), "invoices without the list marker");
    fuzz::check(list.addresses.size() == list.labels.size(), "a label without its address");
    fuzz::check(!list.tvPath || list.phonePath, "a television link without the telephone one");
    for (const std::optional<QString>& path : {list.phonePath, list.tvPath}) {
        // The path goes into the request line as it is.
        for (const QChar c : path.value_or(QString()))
            fuzz::check(c.unicode() > 0x20 && c.unicode() < 0x7f && c != QLatin1Char('"'),
                        "a request path unfit for the request line");
    }
    // Offer settings 0 to 3 each plan consumption from the same list; only crashes are caught
    // here.
    for (int offer = 0; offer < 4; ++offer)
        planConsumption(list, Offer::fromSetting(offer));
    return 0;
}
