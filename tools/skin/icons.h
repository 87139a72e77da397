#pragma once
// Line icons drawn in a 100 x 100 design box scaled to the target square.

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace skin {

enum class Icon {
    Speedometer,
    Chart,
    Invoice,
    Envelope,
    Broadcast,
    Shield,
    Phone,
    Tv,
    Gear,
    Newspaper,
    Info,
    Download,
    Close,
    Minimize,
    ToTray,
    Trash,
    Play,
    MailPlus,
    Up,
    Down,
    Left,
    Right,
    Power
};

// accent: the warm touch some icons carry (a dial zone, a dot); pick one that shows on the
// surface below.
void paintIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& colour = Qt::white,
               const QColor& accent = QColor(0xff, 0xa5, 0x3d));

} // namespace skin
