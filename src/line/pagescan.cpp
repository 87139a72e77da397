#include "pagescan.h"

namespace pagescan {

PagePos find(const QString& text, QStringView marker, PagePos from, Qt::CaseSensitivity cs)
{
    if (!from || *from < 0 || *from > text.size())
        return std::nullopt;
    const qsizetype at = text.indexOf(marker, *from, cs);
    if (at < 0)
        return std::nullopt;
    return at;
}

PageCut cutUpTo(const QString& page, QStringView marker, PagePos from, QStringView endMarker,
                Qt::CaseSensitivity cs)
{
    PageCut cut;
    cut.marker = find(page, marker, from, cs);
    if (!cut.marker)
        return cut;
    cut.start = *cut.marker + marker.size();
    const PagePos end = find(page, endMarker, cut.start);
    if (end)
        cut.value = page.mid(*cut.start, *end - *cut.start);
    return cut;
}

PageCut cutFixed(const QString& page, QStringView marker, PagePos from, qsizetype length)
{
    PageCut cut;
    cut.marker = find(page, marker, from);
    if (!cut.marker)
        return cut;
    cut.start = *cut.marker + marker.size();
    cut.value = page.mid(*cut.start, length);
    return cut;
}

std::optional<QString> cutThrough(const QString& page, QStringView startMarker, PagePos from,
                                  QStringView endMarker)
{
    const PagePos start = find(page, startMarker, from);
    const PagePos end = find(page, endMarker, start);
    if (!end)
        return std::nullopt;
    return page.mid(*start, *end + endMarker.size() - *start);
}

QString joinLines(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace pagescan
