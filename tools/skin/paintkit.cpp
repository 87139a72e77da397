/*
 * Implements the shared drawing helpers that every skin image is built from. Fonts come from fixed
 * font files with fixed hinting, so the same text gives the same pixels on any machine. A
 * file-wide scale set by setScale is read by canvas when each image is created, and is stored as
 * the image's device pixel ratio, so callers always draw in unscaled window coordinates. crop
 * reads the ratio from the image it cuts rather than from the scale setting, so its pieces keep
 * the background's resolution. The window, card, inset, face, button and logo painters only set
 * pens and brushes on the painter they are given.
 */
#include "paintkit.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

namespace skin {

// qFatal stops the tool when either file cannot be added, so no image is ever drawn with a
// fallback font.
void loadFonts()
{
    // fonts-dejavu-core; loading the files directly keeps fontconfig's choices out of the way.
    const char* const files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (const char* file : files) {
        const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + file;
        if (QFontDatabase::addApplicationFont(path) < 0)
            qFatal("tavlin-skin: cannot load %s (install fonts-dejavu-core)", qPrintable(path));
    }
}

QFont font(int px, bool bold)
{
    // NoFontMerging below keeps glyphs missing from this family from being taken from other fonts,
    // and antialiasing without subpixel colours keeps the output greyscale.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferVerticalHinting);
    f.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias | QFont::NoFontMerging));
    return f;
}

QFont fitFont(const QString& text, qreal maxWidth, int px, bool bold, int minPx)
{
    // Tries one pixel smaller at a time while the size is above minPx. With px 11 and minPx 7 it
    // measures 11, 10, 9 and 8; if none fits, 7 is returned without being measured, so text may
    // still be wider than maxWidth.
    for (int size = px; size > minPx; --size) {
        const QFont f = font(size, bold);
        if (QFontMetricsF(f).horizontalAdvance(text) <= maxWidth)
            return f;
    }
    return font(minPx, bold);
}

namespace {
// Read by canvas each time an image is made; it is 1 until setScale changes it, so setScale must
// come before any image is drawn.
int g_scale = 1;
} // namespace

void setScale(int scale)
{
    g_scale = scale;
}

int scale()
{
    return g_scale;
}

QString scaledName(const QString& name, int scale)
{
    if (scale == 1)
        return name;
    // The suffix goes before the last dot, so a name containing several dots keeps its earlier
    // dots unchanged.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QStringLiteral("@%1x").arg(scale) + name.mid(dot);
}

QImage canvas(int w, int h)
{
    // Pixel size is multiplied by the scale while the device pixel ratio keeps painter coordinates
    // logical: at scale 2, canvas(16,16) holds 32x32 pixels and is painted as 16x16.
    QImage img(w * g_scale, h * g_scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(g_scale);
    img.fill(Qt::transparent);
    return img;
}

void prepare(QPainter& p)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

QImage crop(const QImage& bg, const QRect& r)
{
    // The scale comes from the background's own ratio, rounded to an integer. At ratio 2,
    // QRect(20,226,33,33) copies 66x66 pixels starting at (40,452).
    const int s = qRound(bg.devicePixelRatio());
    QImage piece =
        bg.copy(QRect(r.topLeft() * s, r.size() * s)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    piece.setDevicePixelRatio(s);
    return piece;
}

void paintWindow(QPainter& p, QSize size, const QString& title, int titleHeight)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal radius = 8;
    // The whole rectangle gets the outside colour first, so the pixels beyond the rounded body's
    // corners are filled as well.
    p.fillRect(QRectF(0, 0, w, h), pal::outside);

    QPainterPath body;
    body.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, pal::bodyTop);
    g.setColorAt(1, pal::bodyBottom);
    p.fillPath(body, g);

    if (titleHeight > 0) {
        QPainterPath strip;
        strip.addRect(QRectF(0, 0, w, titleHeight));
        QLinearGradient t(0, 0, 0, titleHeight);
        t.setColorAt(0, pal::titleTop);
        t.setColorAt(1, pal::titleBottom);
        // Intersecting the strip with the body keeps the title strip's top corners rounded like
        // the body.
        p.fillPath(body.intersected(strip), t);
        QColor line = pal::accent;
        line.setAlpha(150);
        // A translucent accent line on the strip's last row, then a dark line just below it,
        // separate the title from the body.
        p.fillRect(QRectF(1, titleHeight - 1, w - 2, 1), line);
        p.fillRect(QRectF(1, titleHeight, w - 2, 1), QColor(0, 0, 0, 90));
        if (!title.isEmpty()) {
            const qreal logo = 14;
            paintLogo(p, QRectF(9, (titleHeight - logo) / 2, logo, logo));
            // The text box starts right of the 14-pixel logo and stops 31 pixels before the right
            // edge.
            paintText(p, QRectF(29, 0, w - 60, titleHeight - 1), Qt::AlignLeft | Qt::AlignVCenter, title,
                      font(12, true), Qt::white);
        }
    }

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal::frameDark, 1));
    // Dark outer frame, then a faint light ring one pixel inside it with the radius reduced by one
    // so both curves stay parallel.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    p.setPen(QPen(pal::frameLight, 1));
    p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), radius - 1, radius - 1);
}

void paintCard(QPainter& p, const QRectF& r, qreal radius)
{
    p.setPen(QPen(pal::cardBorder, 1));
    p.setBrush(pal::card);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void paintInset(QPainter& p, const QRectF& r, qreal radius)
{
    p.setPen(QPen(pal::insetBorder, 1));
    p.setBrush(pal::inset);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void paintHeading(QPainter& p, qreal x, qreal baseline, const QString& text, int px)
{
    // For px 12 the accent bar runs from baseline - 10 to baseline + 1, roughly the height of
    // capital letters; the text starts 9 pixels to its right.
    p.fillRect(QRectF(x, baseline - px + 2, 3, px - 1), pal::accent);
    p.setFont(font(px, true));
    p.setPen(Qt::white);
    p.drawText(QPointF(x + 9, baseline), text);
}

void paintText(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& f, const QColor& c)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, text);
}

void paintLink(QPainter& p, const QRectF& box, const QString& text, int px, int align)
{
    // The bold font is first fitted to the box width and only then underlined; vertical centring
    // is always added to the caller's alignment.
    QFont f = fitFont(text, box.width(), px, true);
    f.setUnderline(true);
    paintText(p, box, align | Qt::AlignVCenter, text, f, pal::accentDeep);
}

void paintFace(QPainter& p, const QRectF& r, Face face, qreal radius)
{
    struct Look
    {
        QColor top, bottom, border, shine;
    };
    // Indexed by the Face value, so the rows must stay in the enum's order: Primary, Secondary,
    // Light, Danger.
    static const Look looks[] = {
        {QColor(0x47, 0x98, 0xff), QColor(0x1e, 0x62, 0xd2), QColor(0x12, 0x3c, 0x86),
         QColor(255, 255, 255, 95)},
        {QColor(0x68, 0x79, 0x97), QColor(0x42, 0x4f, 0x68), QColor(0x22, 0x2b, 0x3b),
         QColor(255, 255, 255, 70)},
        {QColor(0xff, 0xff, 0xff), QColor(0xd6, 0xe0, 0xee), QColor(0x7a, 0x91, 0xb6),
         QColor(255, 255, 255, 0)},
        {QColor(0xe9, 0x66, 0x5d), QColor(0xb8, 0x39, 0x31), QColor(0x72, 0x1f, 0x1a),
         QColor(255, 255, 255, 80)},
    };
    const Look& look = looks[static_cast<int>(face)];
    const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, look.top);
    g.setColorAt(1, look.bottom);
    p.setPen(QPen(look.border, 1));
    p.setBrush(g);
    p.drawRoundedRect(box, radius, radius);
    // The Light row has a shine with zero alpha, so it never gets the line; faces 8 pixels high or
    // less skip it too. The line lies one pixel below the top and is shortened by the radius at
    // each end.
    if (look.shine.alpha() > 0 && box.height() > 8) {
        p.setPen(QPen(look.shine, 1));
        const qreal y = box.top() + 1;
        p.drawLine(QPointF(box.left() + radius, y), QPointF(box.right() - radius, y));
    }
}

QImage textButton(const QImage& bg, QPoint at, QSize size, const QString& text, Face face)
{
    QImage img = crop(bg, QRect(at, size));
    QPainter p(&img);
    prepare(p);
    const QRectF r(0, 0, size.width(), size.height());
    // Radius is 5 unless the button is short: height 9 gives 9/2 - 1 = 3.5.
    paintFace(p, r, face, qMin<qreal>(5, size.height() / 2.0 - 1));
    // Caption starts at 11 pixels bold and shrinks until it fits with 6 pixels of margin on each
    // side.
    const QFont f = fitFont(text, size.width() - 12, 11, true);
    const QRectF textBox = r.adjusted(0, 0, 0, -1);
    if (face == Face::Light) {
        paintText(p, textBox, Qt::AlignCenter, text, f, pal::textDark);
    } else {
        // On the dark faces a translucent black copy one pixel lower is drawn before the white
        // caption; the Light face gets plain dark text.
        paintText(p, textBox.translated(0, 1), Qt::AlignCenter, text, f, QColor(0, 0, 0, 80));
        paintText(p, textBox, Qt::AlignCenter, text, f, Qt::white);
    }
    return img;
}

QImage closeButton(const QImage& bg, QPoint at, QSize size)
{
    QImage img = crop(bg, QRect(at, size));
    QPainter p(&img);
    prepare(p);
    const QRectF r(0, 0, size.width(), size.height());
    paintFace(p, r, Face::Danger, 2.5);
    // For an 11x11 button the cross runs from (3.2,3.2) to (7.8,7.8); smaller buttons use a
    // smaller margin so the cross keeps a visible length.
    const qreal m = size.width() >= 11 ? 3.2 : 2.6;
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(m, m), QPointF(r.width() - m, r.height() - m));
    p.drawLine(QPointF(r.width() - m, m), QPointF(m, r.height() - m));
    return img;
}

void paintLogo(QPainter& p, const QRectF& r)
{
    // Every proportion comes from the width, so r is treated as a square.
    const qreal s = r.width();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x62, 0xc4, 0xff));
    g.setColorAt(1, QColor(0x17, 0x50, 0xbd));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, s * 0.24, s * 0.24);
    QPainterPath t;
    // The T's bar and stem are two rectangles that overlap; simplified merges them into one
    // outline, so the overlap is not left unfilled by the path's default odd-even fill. At width
    // 16 the bar is (3.2,3.2,8.96,2.72).
    t.addRect(QRectF(r.x() + s * 0.20, r.y() + s * 0.20, s * 0.56, s * 0.17));
    t.addRect(QRectF(r.x() + s * 0.395, r.y() + s * 0.20, s * 0.17, s * 0.60));
    p.setBrush(Qt::white);
    p.drawPath(t.simplified());
    p.setBrush(pal::warm);
    const qreal d = s * 0.2;
    // At width 16 the dot is 3.2 pixels across with its corner at (10.56,10.24), inside the
    // bottom-right of the square.
    p.drawEllipse(QRectF(r.x() + s * 0.66, r.y() + s * 0.64, d, d));
}

} // namespace skin
