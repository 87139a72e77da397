// Television programme guide: the remote control and its keys.
//  gives no geometry; the key positions below are the layout (see LAYOUT.md).

#include "icons.h"
#include "paintkit.h"
#include "skin.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace skin {

namespace {

const char* const kRemote = "telecommande.png";
const QSize kRemoteSize(158, 436);
// Half-pixel origin and size: the 1 px outline drawn on this rectangle is centred on x 3.5, so it
// covers exactly pixel column 3 instead of blurring over two.
const QRectF kBody(3.5, 2.5, 151, 431);
const QRect kScreen(11, 32, 136, 131);     // bezel around mpProgramEdit (17, 37, 124 x 121)
const QRect kChannelLcd(17, 176, 52, 18);  // mpChannelLabel
const QRect kScheduleLcd(77, 176, 64, 18); // mpScheduleLabel
const QPointF kPadCentre(79, 246);

// Chooses the face paintKey draws: Arrow shows the key's icon, Close the power icon, and Digit, Ok
// and Slot the key's label.
enum class Kind { Digit, Arrow, Ok, Close, Slot };

// One key of the remote: image is its catalogue name and at its top-left corner on the remote
// background; its size is read from the catalogue.
struct Key
{
    QString image;
    QPoint at;
    Kind kind;
    QString label;
    // Only paintKey's Arrow case reads icon; labelled keys keep this default.
    Icon icon = Icon::Info;
};

QVector<Key> keys()
{
    QVector<Key> list;
    const int columns[] = {24, 63, 102};
    const int rows[] = {298, 316, 334, 352};
    // Digits 1 to 9 fill a 3 by 3 grid row by row: digit 5 is index 4, so column 4 % 3 = 1 (x 63)
    // and row 4 / 3 = 1 (y 316). Zero then takes the middle of the fourth row.
    for (int digit = 1; digit <= 9; ++digit) {
        list.append({QStringLiteral("%1.png").arg(digit),
                     QPoint(columns[(digit - 1) % 3], rows[(digit - 1) / 3]), Kind::Digit,
                     QString::number(digit)});
    }
    list.append({QStringLiteral("0.png"), QPoint(63, 352), Kind::Digit, QStringLiteral("0")});
    list.append({QStringLiteral("haut.png"), QPoint(69, 205), Kind::Arrow, QString(), Icon::Up});
    list.append({QStringLiteral("bas.png"), QPoint(69, 268), Kind::Arrow, QString(), Icon::Down});
    list.append({QStringLiteral("gauche.png"), QPoint(38, 236), Kind::Arrow, QString(), Icon::Left});
    list.append({QStringLiteral("droite.png"), QPoint(101, 236), Kind::Arrow, QString(), Icon::Right});
    list.append({QStringLiteral("tv_ok.png"), QPoint(60, 227), Kind::Ok, QStringLiteral("OK")});
    list.append({QStringLiteral("tv_close.png"), QPoint(124, 8), Kind::Close, QString(), Icon::Power});
    const char* const periods[] = {"00-04", "04-08", "08-12", "12-16", "16-20", "20-24"};
    // Two rows of three time slots, 43 px apart across and 24 px down: s = 4 gives x 17 + 43 = 60
    // and y 376 + 24 = 400.
    for (int s = 0; s < 6; ++s) {
        const QString label = QString::fromLatin1(periods[s]);
        list.append({label + QStringLiteral(".png"), QPoint(17 + 43 * (s % 3), 376 + 24 * (s / 3)),
                     Kind::Slot, label});
    }
    return list;
}

// The frame is r grown by 1.5 px on each side, so the 1 px outline lands on whole pixels just
// outside r, leaving r itself for the label placed on it.
void paintLcd(QPainter& p, const QRect& r)
{
    p.setPen(QPen(QColor(0x03, 0x06, 0x0c), 1));
    p.setBrush(QColor(0xd3, 0xe3, 0xcd));
    p.drawRoundedRect(QRectF(r).adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
}

// Every key is cropped from this image, so the corners of each key show the body and pad colours
// beneath them.
QImage remoteBackground()
{
    QImage img = canvas(kRemoteSize.width(), kRemoteSize.height());
    QPainter p(&img);
    prepare(p);
    QLinearGradient g(0, 0, 0, kRemoteSize.height());
    g.setColorAt(0, QColor(0x2d, 0x42, 0x6b));
    g.setColorAt(0.45, QColor(0x1b, 0x2a, 0x49));
    g.setColorAt(1, QColor(0x0f, 0x18, 0x2b));
    p.setPen(QPen(pal::frameDark, 1));
    p.setBrush(g);
    p.drawRoundedRect(kBody, 22, 22);
    p.setPen(QPen(QColor(0xa0, 0xc4, 0xff, 70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(kBody.adjusted(1, 1, -1, -1), 21, 21);

    paintLogo(p, QRectF(16, 11, 14, 14));
    paintText(p, QRectF(35, 8, 85, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavlin TV"),
              font(11, true), Qt::white);

    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(0x04, 0x07, 0x0d));
    // Inset by half a pixel so the 1 px rim stays on the outermost pixels of kScreen.
    p.drawRoundedRect(QRectF(kScreen).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    paintText(p, QRectF(17, 164, 52, 11), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CHAÎNE"),
              font(8, true), pal::textSoft);
    paintText(p, QRectF(77, 164, 64, 11), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("HORAIRE"),
              font(8, true), pal::textSoft);
    paintLcd(p, kChannelLcd);
    paintLcd(p, kScheduleLcd);

    // The gradient's centre is 12 px above the pad's, so the pad is lighter at the top; its lower
    // edge lies 57 px from that centre, still inside the 60 px radius.
    QRadialGradient pad(kPadCentre - QPointF(0, 12), 60);
    pad.setColorAt(0, QColor(0x3a, 0x52, 0x80));
    pad.setColorAt(1, QColor(0x17, 0x23, 0x3d));
    p.setPen(QPen(QColor(0x05, 0x08, 0x10), 1.5));
    p.setBrush(pad);
    p.drawEllipse(kPadCentre, 45, 45);
    p.setPen(QPen(QColor(255, 255, 255, 35), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(kPadCentre, 43, 43);
    return img;
}

// Draws in key-local coordinates, with the origin at the key's top-left, over the background
// already cropped into the image.
void paintKey(QPainter& p, const Key& k, QSize size)
{
    const QRectF r(0, 0, size.width(), size.height());
    switch (k.kind) {
    case Kind::Digit: {
        QLinearGradient g(0, 0, 0, r.height());
        g.setColorAt(0, QColor(0x4d, 0x61, 0x88));
        g.setColorAt(1, QColor(0x2a, 0x39, 0x57));
        p.setPen(QPen(QColor(0x05, 0x08, 0x10), 1));
        p.setBrush(g);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        paintText(p, r, Qt::AlignCenter, k.label, font(11, true), Qt::white);
        break;
    }
    case Kind::Slot:
        paintFace(p, r, Face::Primary, 6);
        paintText(p, r, Qt::AlignCenter, k.label, font(9, true), Qt::white);
        break;
    case Kind::Arrow:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
        paintIcon(p, k.icon, QRectF(r.center().x() - 6, r.center().y() - 6, 12, 12));
        break;
    case Kind::Ok: {
        QLinearGradient g(0, 1, 0, 37);
        g.setColorAt(0, QColor(0x5b, 0xb0, 0xff));
        g.setColorAt(1, QColor(0x1a, 0x58, 0xc8));
        p.setPen(QPen(QColor(0x08, 0x1c, 0x45), 1));
        p.setBrush(g);
        p.drawEllipse(r.center(), 18, 18);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.center(), 16.5, 16.5);
        paintText(p, r, Qt::AlignCenter, k.label, font(13, true), Qt::white);
        break;
    }
    case Kind::Close: {
        QLinearGradient g(0, 0, 0, r.height());
        g.setColorAt(0, QColor(0xee, 0x6a, 0x60));
        g.setColorAt(1, QColor(0xb3, 0x34, 0x2c));
        p.setPen(QPen(QColor(0x5e, 0x16, 0x12), 1));
        p.setBrush(g);
        p.drawEllipse(r.center(), 9.5, 9.5);
        paintIcon(p, Icon::Power, QRectF(r.center().x() - 5.5, r.center().y() - 5.5, 11, 11));
        break;
    }
    }
}

// The background comes from the registry's cache, so it is drawn once however many keys are cut
// from it.
QImage keyImage(Registry& r, const Key& k)
{
    const Entry* e = findEntry(k.image);
    const QSize size(e->width, e->height);
    QImage img = crop(r.get(kRemote), QRect(k.at, size));
    QPainter p(&img);
    prepare(p);
    paintKey(p, k, size);
    return img;
}

} // namespace

void registerRemote(Registry& r)
{
    r.add(kRemote, [](Registry&) { return remoteBackground(); });
    // Each drawing captures its Key by value, because the list returned by keys() is gone by the
    // time the registry calls the drawing.
    for (const Key& k : keys())
        r.add(k.image, [k](Registry& reg) { return keyImage(reg, k); });
}

} // namespace skin
