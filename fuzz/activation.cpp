/*
 * Feeds any bytes, read as Latin-1, to the activation extractor: a table needs its marker, and
 * text appears exactly when a table was found.
 */
#include "fuzzinput.h"

#include "line/activationpage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString page = fuzz::page(data, size);
    const ActivationPage a = extractActivation(page);
    fuzz::check(a.markerFound || !a.tableFound, "a table without the marker");
    fuzz::check(a.tableFound == !a.text.isEmpty(), "text and table disagree");
    activationCopyText(page);
    return 0;
}
