#pragma once

#include <QAction>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cmath>

// How well the highlighted entry of a menu reads: the contrast ratio between its band and its
// text (WCAG 2's relative luminance), measured on the menu as drawn.
namespace MenuContrast {

inline double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

inline double ratio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `action`'s entry as drawn in `menu` (shown, its entry active), right of the artwork strip:
// the band is its most common colour, the text the colour farthest from it.
inline double ofEntry(QMenu* menu, QAction* action, int stripWidth)
{
    const QImage drawn = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = drawn.devicePixelRatio();
    const QRect entry = menu->actionGeometry(action);
    QHash<QRgb, int> counts;
    const int left = int((entry.left() + stripWidth) * scale);
    const int right = int((entry.right() - 3) * scale);
    const int top = int(entry.top() * scale) + 1;
    const int bottom = int((entry.bottom() + 1) * scale) - 2;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ++counts[drawn.pixel(x, y)];
    if (counts.isEmpty())
        return 0;
    QRgb band = counts.begin().key();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts.value(band))
            band = it.key();
    double best = 1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        best = std::max(best, ratio(band, it.key()));
    return best;
}

// Makes `action` the active entry of `menu`, from the keyboard (as the arrows do) or with the
// mouse over it.
inline void activate(QMenu* menu, QAction* action, bool mouse)
{
    if (mouse)
        QTest::mouseMove(menu, menu->actionGeometry(action).center());
    else
        menu->setActiveAction(action);
}

} // namespace MenuContrast
