/*
 * Fuzzes the line-features extractor: a summary needs the telephone marker, both telephone flags
 * must agree, and only the Details layout may carry a table.
 */
#include "fuzzinput.h"

#include "line/featurespage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString page = fuzz::page(data, size);
    const LineFeatures f = extractLineFeatures(page);
    fuzz::check(f.telephoneFound || f.summary.isEmpty(), "a summary without the telephone marker");
    fuzz::check(f.telephone.found == f.telephoneFound, "telephone found twice over");
    fuzz::check(f.layout == FeaturesLayout::Details || f.tableHtml.isEmpty(), "a table in the narrow layout");
    featuresCopyText(f.summary, page);
    return 0;
}
