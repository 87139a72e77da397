/*
 * Checks that newsLabelText never leaves a line feed in its label, whatever the bytes.
 */
#include "fuzzinput.h"

#include "news/newstext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = newsLabelText(fuzz::bytes(data, size));
    fuzz::check(!text.contains(QLatin1Char('\n')), "a line feed left in the label");
    return 0;
}
