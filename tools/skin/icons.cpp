/*
 * Paints line icons with QPainter, each drawn in a 100 x 100 design space and mapped onto a target
 * rectangle. paintIcon stores the accent colour in the file-wide g_accent, then translates and
 * scales the painter so the design box covers the target box. It then dispatches on the Icon value
 * to a single drawing routine, which strokes in the main colour and uses g_accent for highlights.
 * The painter is saved before and restored after, so the pens, brushes and transforms the routines
 * set do not reach the caller.
 */
#include "icons.h"

#include "paintkit.h"

#include <QPainterPath>
#include <QtMath>

namespace skin {

namespace {

// Set at the start of every paintIcon call and read by the routines below. A routine called
// another way would use whatever accent the last call left.
QColor g_accent; // the accent of the icon being painted

// Round caps and joins keep line ends and corners soft at every scale.
QPen stroke(const QColor& c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A copy of c with a low alpha (45 of 255 by default), used as a translucent fill behind outlines.
QColor faint(QColor c, int alpha = 45)
{
    c.setAlpha(alpha);
    return c;
}

// Qt arcs count in sixteenths of a degree, counter-clockwise, so a negative span runs clockwise.
// The grey track runs from 200° to -20°, and the accent zone runs from 35° to -20°, its right end.
// Ticks and the needle use 58 - r·sin because screen y grows downward.
void speedometer(QPainter& p, const QColor& c)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(c, 8));
    p.drawArc(QRectF(12, 20, 76, 76), 200 * 16, -220 * 16);
    p.setPen(stroke(g_accent, 8));
    p.drawArc(QRectF(12, 20, 76, 76), 35 * 16, -55 * 16);
    p.setPen(stroke(c, 5));
    for (int deg : {200, 145, 90}) {
        const qreal a = qDegreesToRadians(qreal(deg));
        // For 90°, cos is 0 and sin is 1, so the tick runs from (50, 36) to (50, 30), straight up
        // from the hub.
        p.drawLine(QPointF(50 + 22 * qCos(a), 58 - 22 * qSin(a)),
                   QPointF(50 + 28 * qCos(a), 58 - 28 * qSin(a)));
    }
    const qreal a = qDegreesToRadians(52.0);
    p.setPen(stroke(c, 7));
    p.drawLine(QPointF(50, 58), QPointF(50 + 31 * qCos(a), 58 - 31 * qSin(a)));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(50, 58), 8, 8);
}

// The axes come first, then the data line. A dot marks each point, and the last point is drawn in
// the accent colour.
void chart(QPainter& p, const QColor& c)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(c, 6));
    p.drawPolyline(QPolygonF({QPointF(14, 12), QPointF(14, 86), QPointF(90, 86)}));
    const QPolygonF line({QPointF(26, 70), QPointF(43, 47), QPointF(59, 60), QPointF(82, 24)});
    p.setPen(stroke(c, 7));
    p.drawPolyline(line);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < line.size(); ++i) {
        p.setBrush(i == line.size() - 1 ? g_accent : c);
        p.drawEllipse(line.at(i), 7, 7);
    }
}

// The page outline has its top-right corner folded from (62, 8) to (80, 26). Three text lines sit
// on it, and an accent disc at (72, 78) overlaps the lower right. A white open arc crossed by two
// short bars is drawn on the disc.
void invoice(QPainter& p, const QColor& c)
{
    QPainterPath doc;
    doc.moveTo(22, 8);
    doc.lineTo(62, 8);
    doc.lineTo(80, 26);
    doc.lineTo(80, 92);
    doc.lineTo(22, 92);
    doc.closeSubpath();
    p.setPen(stroke(c, 6));
    p.setBrush(faint(c));
    p.drawPath(doc);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(62, 8), QPointF(62, 26), QPointF(80, 26)}));
    p.drawLine(QPointF(32, 40), QPointF(68, 40));
    p.drawLine(QPointF(32, 53), QPointF(68, 53));
    p.drawLine(QPointF(32, 66), QPointF(50, 66));
    p.setPen(Qt::NoPen);
    p.setBrush(g_accent);
    p.drawEllipse(QPointF(72, 78), 17, 17);
    p.setPen(stroke(Qt::white, 4.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(63, 68, 18, 20), 60 * 16, 240 * 16);
    p.drawLine(QPointF(61, 75), QPointF(72, 75));
    p.drawLine(QPointF(61, 81), QPointF(71, 81));
}

// The default rectangle fills the standalone icon; mailPlus passes a smaller one. The flap dips to
// 55 % of the height at the centre, so for the default it reaches y 22 + 56 × 0.55 = 52.8.
void envelope(QPainter& p, const QColor& c, const QRectF& r = QRectF(10, 22, 80, 56))
{
    p.setPen(stroke(c, 7));
    p.setBrush(faint(c));
    p.drawRoundedRect(r, 7, 7);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygonF({QPointF(r.left() + 3, r.top() + 4), QPointF(r.center().x(), r.top() + r.height() * 0.55),
                   QPointF(r.right() - 3, r.top() + 4)}));
}

// An A-shaped mast, then two pairs of arcs at radii 17 and 30 around (50, 36). Each pair covers
// 70° centred on 0° and 70° centred on 180°. An accent dot marks the centre.
void broadcast(QPainter& p, const QColor& c)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(c, 6));
    p.drawLine(QPointF(50, 44), QPointF(35, 90));
    p.drawLine(QPointF(50, 44), QPointF(65, 90));
    p.drawLine(QPointF(41, 70), QPointF(59, 70));
    for (qreal radius : {17.0, 30.0}) {
        const QRectF arc(50 - radius, 36 - radius, 2 * radius, 2 * radius);
        p.drawArc(arc, -35 * 16, 70 * 16);
        p.drawArc(arc, 145 * 16, 70 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(g_accent);
    p.drawEllipse(QPointF(50, 36), 7.5, 7.5);
}

void shield(QPainter& p, const QColor& c)
{
    QPainterPath s;
    s.moveTo(50, 7);
    s.lineTo(85, 20);
    s.lineTo(85, 46);
    s.cubicTo(85, 70, 68, 85, 50, 94);
    s.cubicTo(32, 85, 15, 70, 15, 46);
    s.lineTo(15, 20);
    s.closeSubpath();
    p.setPen(stroke(c, 7));
    p.setBrush(faint(c));
    p.drawPath(s);
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(c, 6));
    // The shackle is the upper half of a 22 x 26 ellipse, spanning x 39..61 with its centre at y
    // 46. The two lines start where the arc ends and run down into the lock body.
    p.drawArc(QRectF(39, 33, 22, 26), 0, 180 * 16);
    p.drawLine(QPointF(39, 46), QPointF(39, 54));
    p.drawLine(QPointF(61, 46), QPointF(61, 54));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(33, 52, 34, 25), 4, 4);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(QPointF(50, 61), 4, 4);
    p.drawRect(QRectF(48.5, 62, 3, 8));
}

void phone(QPainter& p, const QColor& c)
{
    // A handset: a curved handle with an ear cup and a mouth cup at its ends.
    QPainterPath handle;
    handle.moveTo(30, 20);
    handle.cubicTo(12, 42, 54, 90, 80, 72);
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(c, 14));
    p.drawPath(handle);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Each cup is rotated 40° about its own centre. save and restore keep these transforms from
    // piling up between the two cups.
    auto cup = [&](QPointF at, qreal angle) {
        p.save();
        p.translate(at);
        p.rotate(angle);
        p.drawRoundedRect(QRectF(-15, -9, 30, 18), 8, 8);
        p.restore();
    };
    // The cups sit near the two ends of the handle curve, (30, 20) and (80, 72).
    cup(QPointF(33, 19), 40);
    cup(QPointF(80, 67), 40);
}

void tv(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 6));
    p.setBrush(Qt::NoBrush);
    // The antennas are drawn before the screen so the screen outline lies over their meeting
    // point.
    p.drawLine(QPointF(50, 24), QPointF(35, 8));
    p.drawLine(QPointF(50, 24), QPointF(65, 8));
    p.setPen(stroke(c, 7));
    p.setBrush(faint(c));
    p.drawRoundedRect(QRectF(10, 24, 80, 54), 8, 8);
    p.drawLine(QPointF(50, 79), QPointF(50, 88));
    p.drawLine(QPointF(32, 90), QPointF(68, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(g_accent);
    p.drawPolygon(QPolygonF({QPointF(43, 39), QPointF(43, 63), QPointF(63, 51)}));
}

void gear(QPainter& p, const QColor& c)
{
    QPolygonF outline;
    // Eight teeth at 45° steps. Each tooth adds four points: roots at ±15°, radius 31, and tips at
    // ±8°, radius 42, so the outline has 32 points. For k = 0 the angles are -15°, -8°, 8° and
    // 15°.
    for (int k = 0; k < 8; ++k) {
        const qreal a = k * 45.0;
        for (auto [d, radius] : {std::pair{-15.0, 31.0}, {-8.0, 42.0}, {8.0, 42.0}, {15.0, 31.0}}) {
            const qreal t = qDegreesToRadians(a + d);
            outline << QPointF(50 + radius * qCos(t), 50 + radius * qSin(t));
        }
    }
    QPainterPath g;
    g.addPolygon(outline);
    g.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(50, 50), 13, 13);
    p.setPen(stroke(c, 3));
    p.setBrush(c);
    // Subtracting the hole leaves the centre unpainted, rather than filling it with another
    // colour.
    p.drawPath(g.subtracted(hole));
}

void newspaper(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 6));
    p.setBrush(faint(c));
    // The side roll is drawn before the page, so the page outline overlaps it.
    p.drawRoundedRect(QRectF(80, 32, 10, 50), 4, 4);
    p.drawRoundedRect(QRectF(12, 16, 70, 70), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(22, 26, 50, 11));
    p.setBrush(g_accent);
    p.drawRect(QRectF(22, 45, 20, 18));
    p.setPen(stroke(c, 5));
    p.drawLine(QPointF(50, 47), QPointF(71, 47));
    p.drawLine(QPointF(50, 57), QPointF(71, 57));
    p.drawLine(QPointF(23, 71), QPointF(71, 71));
}

void info(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 7));
    p.setBrush(faint(c, 30));
    p.drawEllipse(QPointF(50, 50), 39, 39);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(50, 29), 6.5, 6.5);
    p.drawRoundedRect(QRectF(43.5, 41, 13, 36), 4, 4);
}

void download(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 10));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(50, 12), QPointF(50, 52));
    p.drawPolyline(QPolygonF({QPointF(16, 68), QPointF(16, 86), QPointF(84, 86), QPointF(84, 68)}));
    p.setPen(stroke(c, 4));
    p.setBrush(c);
    // A thin pen on the filled arrowhead rounds its corners.
    p.drawPolygon(QPolygonF({QPointF(28, 44), QPointF(72, 44), QPointF(50, 70)}));
}

void arrow(QPainter& p, const QColor& c, qreal angle)
{
    // The triangle points up around the origin. The painter is first moved to the design centre,
    // so rotate turns it about (50, 50). Positive angles turn clockwise on screen, so 90 points
    // right and 180 points down.
    p.save();
    p.translate(50, 50);
    p.rotate(angle);
    p.setPen(stroke(c, 10));
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(0, -26), QPointF(28, 20), QPointF(-28, 20)}));
    p.restore();
}

void power(QPainter& p, const QColor& c)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(c, 10));
    // The arc starts at 58° and sweeps 296° clockwise, ending at 122°. That leaves a 64° gap
    // centred on the top, where the bar at x 50 stands.
    p.drawArc(QRectF(20, 24, 60, 60), 58 * 16, -296 * 16);
    p.drawLine(QPointF(50, 12), QPointF(50, 50));
}

void trash(QPainter& p, const QColor& c)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(stroke(c, 7));
    p.drawLine(QPointF(20, 24), QPointF(80, 24));
    p.drawRoundedRect(QRectF(40, 12, 20, 12), 3, 3);
    p.drawPolyline(QPolygonF({QPointF(28, 32), QPointF(32, 88), QPointF(68, 88), QPointF(72, 32)}));
    p.setPen(stroke(c, 5));
    // Two ribs, slightly slanted to follow the tapered body.
    p.drawLine(QPointF(43, 42), QPointF(44, 78));
    p.drawLine(QPointF(57, 42), QPointF(56, 78));
}

void mailPlus(QPainter& p, const QColor& c)
{
    // A smaller envelope shifted up and left leaves room for the accent disc at (74, 72). The disc
    // carries a white plus with 24 px arms.
    envelope(p, c, QRectF(6, 16, 74, 52));
    p.setPen(Qt::NoPen);
    p.setBrush(g_accent);
    p.drawEllipse(QPointF(74, 72), 22, 22);
    p.setPen(stroke(Qt::white, 8));
    p.drawLine(QPointF(74, 60), QPointF(74, 84));
    p.drawLine(QPointF(62, 72), QPointF(86, 72));
}

} // namespace

void paintIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& c, const QColor& accent)
{
    g_accent = accent;
    p.save();
    p.translate(box.topLeft());
    // Width and height scale on their own, so a box that is not square stretches the icon. Pen
    // widths scale too: in a 24 x 24 box the factor is 0.24, so a width-10 stroke paints 2.4 px
    // wide.
    p.scale(box.width() / 100.0, box.height() / 100.0);
    switch (icon) {
    case Icon::Speedometer:
        speedometer(p, c);
        break;
    case Icon::Chart:
        chart(p, c);
        break;
    case Icon::Invoice:
        invoice(p, c);
        break;
    case Icon::Envelope:
        envelope(p, c);
        break;
    case Icon::Broadcast:
        broadcast(p, c);
        break;
    case Icon::Shield:
        shield(p, c);
        break;
    case Icon::Phone:
        phone(p, c);
        break;
    case Icon::Tv:
        tv(p, c);
        break;
    case Icon::Gear:
        gear(p, c);
        break;
    case Icon::Newspaper:
        newspaper(p, c);
        break;
    case Icon::Info:
        info(p, c);
        break;
    case Icon::Download:
        download(p, c);
        break;
    case Icon::Close:
        p.setPen(stroke(c, 13));
        p.drawLine(QPointF(27, 27), QPointF(73, 73));
        p.drawLine(QPointF(73, 27), QPointF(27, 73));
        break;
    case Icon::Minimize:
        p.setPen(stroke(c, 13));
        p.drawLine(QPointF(26, 62), QPointF(74, 62));
        break;
    // A shaft, an arrowhead and a bar near the bottom, drawn inline.
    case Icon::ToTray:
        p.setPen(stroke(c, 11));
        p.drawLine(QPointF(50, 14), QPointF(50, 48));
        p.drawLine(QPointF(24, 84), QPointF(76, 84));
        p.setPen(stroke(c, 5));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(30, 44), QPointF(70, 44), QPointF(50, 66)}));
        break;
    case Icon::Trash:
        trash(p, c);
        break;
    case Icon::Play:
        p.setPen(stroke(c, 8));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(30, 20), QPointF(30, 80), QPointF(80, 50)}));
        break;
    case Icon::MailPlus:
        mailPlus(p, c);
        break;
    case Icon::Up:
        arrow(p, c, 0);
        break;
    case Icon::Right:
        arrow(p, c, 90);
        break;
    case Icon::Down:
        arrow(p, c, 180);
        break;
    case Icon::Left:
        arrow(p, c, 270);
        break;
    case Icon::Power:
        power(p, c);
        break;
    }
    p.restore();
}

} // namespace skin
