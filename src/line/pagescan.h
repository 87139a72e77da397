#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A position in a provider page. A failed search yields std::nullopt, and a search that starts
// from a failed position finds nothing: no negative index ever reaches QString.
using PagePos = std::optional<qsizetype>;

// A value cut out of a page after its marker.
struct PageCut
{
    PagePos marker;               // start of the marker; nullopt when the marker is missing
    PagePos start;                // start of the value (end of the marker)
    std::optional<QString> value; // nullopt when the marker or its end marker is missing
};

namespace pagescan {

// First occurrence of `marker` at or after `from`.
PagePos find(const QString& text, QStringView marker, PagePos from,
             Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The value runs from the end of `marker` up to the next `endMarker` searched from the value's start.
PageCut cutUpTo(const QString& page, QStringView marker, PagePos from, QStringView endMarker,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The value is the `length` characters after `marker` (fewer where the page ends).
PageCut cutFixed(const QString& page, QStringView marker, PagePos from, qsizetype length);

// Text from the start of `startMarker` (searched from `from`) through the end of the next `endMarker`.
std::optional<QString> cutThrough(const QString& page, QStringView startMarker, PagePos from,
                                  QStringView endMarker);

// Every line feed turned into a blank, as the provider wraps values over lines.
QString joinLines(QString text);

} // namespace pagescan
