#include "fuzzinput.h"

#include "billing/billingpages.h"

// Both pages' extractors read the same input: each ignores what is not its page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString page = fuzz::page(data, size);
    const PhoneConsumption phone = extractPhoneConsumption(page);
    fuzz::check(phone.markerFound || phone.total.isEmpty(), "a total without the marker");
    const TvConsumption tv = extractTvConsumption(page);
    fuzz::check(tv.markerFound || tv.rowCount == 0, "rows without the marker");
    fuzz::check(tv.rowCount >= 0, "a negative row count");
    return 0;
}
