// The program's icon for the desktop's icon theme (hicolor), drawn at each size on its own pixel
// grid: scaling one picture would blur the T at the small sizes that menus and panels use.

#include "paintkit.h"
#include "skin.h"

#include <QImageWriter>
#include <QLinearGradient>
#include <QPainterPath>
#include <QSet>

#include <cmath>
#include <cstdio>

namespace skin {

namespace {

int px(qreal v)
{
    return int(std::lround(v));
}

// Transparent border around the body, so that the icon sits with its neighbours in a launcher;
// the small sizes keep the whole square, as icon.png does.
int marginFor(int size)
{
    return size <= 16 ? 0 : size < 48 ? 1 : px(size * 0.055);
}

// A soft shadow under the body: its shape painted in black, blurred by three box passes.
QImage shadow(int size, const QRectF& body, qreal radius)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        prepare(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawRoundedRect(body.translated(0, size * 0.015), radius, radius);
    }
    const int r = qMax(1, size / 64);
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const QImage src = img.copy();
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    int sum = 0;
                    for (int k = -r; k <= r; ++k) {
                        const int sx = horizontal ? x + k : x;
                        const int sy = horizontal ? y : y + k;
                        if (sx >= 0 && sy >= 0 && sx < size && sy < size)
                            sum += qAlpha(src.pixel(sx, sy));
                    }
                    img.setPixel(x, y, qRgba(0, 0, 0, sum / (2 * r + 1)));
                }
            }
        }
    }
    return img;
}

void paintBody(QPainter& p, const QRectF& body, qreal radius, int size)
{
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(0x62, 0xc4, 0xff));
    g.setColorAt(1, QColor(0x17, 0x50, 0xbd));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(body, radius, radius);
    if (size < 32)
        return;
    // A light top half and a fine rim give the larger sizes some depth.
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    QLinearGradient gloss(body.topLeft(), QPointF(body.left(), body.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(shape, gloss);
    const qreal line = qMax<qreal>(1, size / 64);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x0b, 0x2c, 0x70, 150), line));
    const qreal in = line / 2;
    p.drawRoundedRect(body.adjusted(in, in, -in, -in), radius - in, radius - in);
}

// The T and the warm dot on whole pixels: stroke widths and edges are rounded first, the stem is
// centred on the bar in whole pixels.
void paintMark(QPainter& p, const QRectF& body, int size)
{
    const qreal b = body.width();
    const int x0 = px(body.x());
    const int y0 = px(body.y());
    const int stroke = qMax(2, px(b * 0.17));
    const int barLeft = x0 + px(b * 0.20);
    const int barWidth = px(b * 0.56);
    const int top = y0 + px(b * 0.20);
    const int stemLeft = barLeft + (barWidth - stroke) / 2;
    const int stemBottom = y0 + px(b * 0.80);
    QPainterPath t;
    t.setFillRule(Qt::WindingFill); // the bar and the stem overlap
    t.addRect(barLeft, top, barWidth, stroke);
    t.addRect(stemLeft, top, stroke, stemBottom - top);
    t = t.simplified();
    p.setPen(Qt::NoPen);
    if (size >= 48) {
        p.setBrush(QColor(0x0b, 0x2c, 0x70, 90));
        p.drawPath(t.translated(0, qMax(1, size / 48)));
    }
    p.setBrush(Qt::white);
    p.drawPath(t);

    const int dot = qMax(3, px(b * 0.2));
    const QRectF spot(x0 + px(b * 0.66), y0 + px(b * 0.64), dot, dot);
    if (size >= 64) {
        QLinearGradient warm(spot.topLeft(), spot.bottomRight());
        warm.setColorAt(0, pal::warm.lighter(118));
        warm.setColorAt(1, pal::warm.darker(112));
        p.setBrush(warm);
    } else {
        p.setBrush(pal::warm);
    }
    p.drawEllipse(spot);
}

QString iconFileName(int size)
{
    return QStringLiteral("tavlin-%1.png").arg(size);
}

} // namespace

const QVector<int>& programIconSizes()
{
    static const QVector<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage programIconAt(int size)
{
    const int m = marginFor(size);
    const QRectF body(m, m, size - 2 * m, size - 2 * m - (size >= 48 ? m / 2 : 0));
    const qreal radius = body.width() * 0.24;
    QImage img = canvas(size, size);
    QPainter p(&img);
    prepare(p);
    if (size >= 48)
        p.drawImage(0, 0, shadow(size, body, radius));
    paintBody(p, body, radius, size);
    paintMark(p, body, size);
    p.end();
    img = img.convertToFormat(QImage::Format_ARGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    return img;
}

int writeProgramIcons(QDir dir)
{
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    for (int size : programIconSizes()) {
        QImageWriter writer(dir.filePath(iconFileName(size)), "png");
        if (!writer.write(programIconAt(size))) {
            std::fprintf(stderr, "tavlin-skin: %s: %s\n", qPrintable(iconFileName(size)),
                         qPrintable(writer.errorString()));
            return 1;
        }
    }
    std::printf("tavlin-skin: %d program icons written\n", int(programIconSizes().size()));
    return 0;
}

int checkProgramIcons(const QDir& dir)
{
    int problems = 0;
    auto fail = [&](const QString& what) {
        ++problems;
        std::printf("FAIL %s\n", qPrintable(what));
    };
    QSet<QString> names;
    for (int size : programIconSizes()) {
        const QString name = iconFileName(size);
        names.insert(name);
        int w = 0, h = 0, depth = 0, type = 0;
        if (!pngHeader(dir.filePath(name), w, h, depth, type)) {
            fail(name + QStringLiteral(": missing or not a PNG"));
            continue;
        }
        if (w != size || h != size || depth != 8 || type != 6)
            fail(QStringLiteral("%1: %2x%3 colour type %4, expected %5x%5 RGBA")
                     .arg(name)
                     .arg(w)
                     .arg(h)
                     .arg(type)
                     .arg(size));
        const QImage img = QImage(dir.filePath(name)).convertToFormat(QImage::Format_ARGB32);
        // Drawn, not scaled from another size: each file is exactly what this size draws.
        if (img != programIconAt(size))
            fail(name + QStringLiteral(": differs from the drawing at its size"));
    }
    for (const QString& f : dir.entryList(QDir::Files)) {
        if (!names.contains(f))
            fail(QStringLiteral("unexpected file ") + f);
    }
    std::printf("program icon check: %d sizes, %s\n", int(programIconSizes().size()),
                problems ? qPrintable(QString::number(problems) + QStringLiteral(" problem(s)"))
                         : "all exact");
    return problems ? 1 : 0;
}

} // namespace skin
