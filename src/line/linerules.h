#pragma once

#include "pagescan.h"

// The line page's rules that the window and the archive both follow, written once.
namespace linerules {

// The 10-digit line number after its marker, from the top of the page.
PageCut cutTelephone(const QString& page);

// The fixed address and its mask, whatever their length, up to the end of their bold text.
PageCut cutIp(const QString& page, PagePos from);

// The DNS value after `from`, or else after the reverse-DNS marker anywhere in the page.
PageCut cutDns(const QString& page, PagePos from);

// The Freebox's own number; `next` is where the details table is searched from afterwards
// (a fixed position when the number is missing).
struct FreeboxNumber
{
    PageCut cut;
    PagePos next;
};
FreeboxNumber cutFreeboxNumber(const QString& page, PagePos from);

// Unbundled offers have the detailed table; the others the narrow layout.
bool isUnbundledOffer(const QString& offer);

} // namespace linerules
