#include "linerules.h"

#include "linemarkers.h"

namespace m = linemarkers;

namespace linerules {

PageCut cutTelephone(const QString& page)
{
    return pagescan::cutFixed(page, m::telephone, 0, m::numberLength);
}

PageCut cutIp(const QString& page, PagePos from)
{
    return pagescan::cutUpTo(page, m::ip, from, m::boldEnd);
}

PageCut cutDns(const QString& page, PagePos from)
{
    const PageCut cut = pagescan::cutUpTo(page, m::dns, from, m::boldEnd);
    return cut.marker ? cut : pagescan::cutUpTo(page, m::dnsReverse, 0, m::boldEnd);
}

FreeboxNumber cutFreeboxNumber(const QString& page, PagePos from)
{
    const PageCut cut = pagescan::cutFixed(page, m::freeboxNumber, from, m::numberLength);
    return {cut, cut.value ? cut.start : PagePos(m::tableSearchWithoutFreebox)};
}

bool isUnbundledOffer(const QString& offer)
{
    return offer.contains(u"Freebox") || offer.contains(u"Sagem dégroupé");
}

} // namespace linerules
