// Main window, program icons and tray menus.

#include "icons.h"
#include "paintkit.h"
#include "skin.h"

#include <QFontMetricsF>
#include <QLinearGradient>

namespace skin {

namespace {

// Logical size of the main background; every button below is painted on a piece cropped from that
// background, so all their rectangles use these window coordinates.
const QSize kMainSize(338, 273);
// Registry name of mainBackground; the button generators fetch it with r.get(kMain) and paint over
// a crop of it, so the pixels around each rounded face are the window's own.
const char* const kMain = "main_fond.png";

// A service button: its image, the widget's geometry, its icon and tint.
struct Tile
{
    // Name the tile is registered under; registerMainWindow also passes it to findEntry to get the
    // service tiles' image size.
    const char* image;
    // Widget rectangle in main-window coordinates: its top-left is the crop origin, and the tile
    // square is centred inside it.
    QRect widget;
    Icon icon;
    // Face colour of a service tile; the small tiles leave it invalid because smallTile paints a
    // fixed gradient instead.
    QColor tint;
    QColor accent = pal::warm; // must show on the tint
};

// Eight service buttons in two rows of four. Each gets an engraved well in mainBackground and a
// tinted face in serviceTile; the third and eighth entries add a fifth colour that replaces the
// default accent on their icon.
const Tile kTiles[] = {
    {"mainfacture.png", {28, 69, 67, 63}, Icon::Invoice, QColor(0x2e, 0x9e, 0x6b)},
    {"mainimp.png", {99, 70, 66, 63}, Icon::Envelope, QColor(0x2f, 0x80, 0xed)},
    {"maindebit.png",
     {172, 70, 69, 62},
     Icon::Speedometer,
     QColor(0xd9, 0x73, 0x1f),
     QColor(0xff, 0xe6, 0x8a)},
    {"maincaracs.png", {244, 70, 63, 62}, Icon::Chart, QColor(0x14, 0x9c, 0xb4)},
    {"mainparental.png", {30, 139, 63, 63}, Icon::Shield, QColor(0x85, 0x58, 0xd0)},
    {"maintv.png", {102, 139, 63, 63}, Icon::Tv, QColor(0xcf, 0x4b, 0x47)},
    {"maintel.png", {174, 139, 63, 63}, Icon::Phone, QColor(0xc8, 0x43, 0x7c)},
    {"maininfos.png",
     {246, 139, 63, 63},
     Icon::Broadcast,
     QColor(0xb8, 0x8a, 0x12),
     QColor(0xd8, 0x3a, 0x2a)},
};

// Bottom-row buttons, each 38 pixels square, drawn by smallTile with the default accent.
const Tile kSmallTiles[] = {
    {"mainnews.png", {204, 221, 38, 38}, Icon::Newspaper, QColor()},
    {"mainconfig.png", {244, 221, 38, 38}, Icon::Gear, QColor()},
    {"mainabout.png", {285, 221, 38, 38}, Icon::Info, QColor()},
};

// Size of the square drawn inside each widget, both as the well in mainBackground and as the
// button face, so a face always covers its well exactly.
const QSize kBigTile(56, 54);
const QSize kSmallTile(32, 32);

// The tile square inside a widget's visible area, on whole pixels.
QRectF tileRect(const QRect& widget, QSize tile)
{
    // Integer division rounds the margins down to whole pixels. For the first tile, widget
    // (28,69,67,63) and a 56x54 square give x = 28 + 11/2 = 33 and y = 69 + 9/2 = 73.
    return QRectF(widget.x() + (widget.width() - tile.width()) / 2,
                  widget.y() + (widget.height() - tile.height()) / 2, tile.width(), tile.height());
}

void paintShadowedIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& accent = pal::warm)
{
    // The same icon, one pixel lower and in translucent black, is drawn first so that the white
    // icon drawn over it keeps a soft shadow below.
    paintIcon(p, icon, box.translated(0, 1), QColor(0, 0, 0, 70), QColor(0, 0, 0, 70));
    paintIcon(p, icon, box, Qt::white, accent);
}

QImage mainBackground()
{
    QImage img = canvas(kMainSize.width(), kMainSize.height());
    QPainter p(&img);
    prepare(p);
    // Empty title with a 30-pixel title height: paintWindow paints the title strip and its two
    // lines but no logo or title text, leaving that area to the visit button cropped from it.
    paintWindow(p, kMainSize, QString(), 30);
    // The information line (mpInfoLabel 50,33,232,28) writes white text here.
    paintInset(p, QRectF(44, 33, 250, 29), 6);
    // Engraved wells under the buttons: what a held button shows.
    p.setBrush(QColor(0, 0, 0, 40));
    // Dark translucent fill inside a faint light outline; the half-pixel inset below puts the
    // 1-pixel pen on pixel centres so the outline stays sharp.
    p.setPen(QPen(QColor(255, 255, 255, 16), 1));
    for (const Tile& t : kTiles)
        p.drawRoundedRect(tileRect(t.widget, kBigTile).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    for (const Tile& t : kSmallTiles)
        p.drawRoundedRect(tileRect(t.widget, kSmallTile).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // A dark line with a light line under it makes an engraved rule between the tile rows and the
    // bottom row, which starts at y 221.
    p.fillRect(QRectF(16, 211, 306, 1), QColor(0, 0, 0, 110));
    p.fillRect(QRectF(16, 212, 306, 1), QColor(255, 255, 255, 22));
    // Fits between the update button (x 20 to 53) and the first small tile (x 204).
    paintText(p, QRectF(62, 226, 136, 33), Qt::AlignLeft | Qt::AlignVCenter,
              QStringLiteral("votre compagnon ADSL"), font(10), pal::textSoft);
    return img;
}

QImage serviceTile(Registry& r, const Tile& t, QSize imageSize)
{
    // Image size comes from the registry entry and can differ from the widget's size; only the
    // widget's top-left is used as the crop origin.
    QImage img = crop(r.get(kMain), QRect(t.widget.topLeft(), imageSize));
    QPainter p(&img);
    prepare(p);
    // The box is moved into crop coordinates. For the first tile, (33,73) minus (28,69) gives
    // (5,4); the centre is then (33,31), so the 32-pixel icon box is (17,15,32,32).
    const QRectF box = tileRect(t.widget, kBigTile).translated(-t.widget.topLeft());
    const QRectF face = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    // Lighter at the top and darker at the bottom, with a much darker border and a translucent
    // white ring one pixel inside (radius 10 against 11), so the face looks raised above its well.
    g.setColorAt(0, t.tint.lighter(128));
    g.setColorAt(1, t.tint.darker(135));
    p.setPen(QPen(t.tint.darker(210), 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 11, 11);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(1, 1, -1, -1), 10, 10);
    const qreal icon = 32;
    paintShadowedIcon(p, t.icon, QRectF(box.center().x() - icon / 2, box.center().y() - icon / 2, icon, icon),
                      t.accent);
    return img;
}

QImage smallTile(Registry& r, const Tile& t)
{
    QImage img = crop(r.get(kMain), t.widget);
    QPainter p(&img);
    prepare(p);
    // For a 38x38 widget the 32-pixel square sits 3 pixels in, so the face is (3.5,3.5,31,31), its
    // centre is (19,19), and the 20-pixel icon box is (9,9,20,20).
    const QRectF face =
        tileRect(t.widget, kSmallTile).translated(-t.widget.topLeft()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, QColor(0x4a, 0x63, 0x8e));
    g.setColorAt(1, QColor(0x2a, 0x3a, 0x5a));
    p.setPen(QPen(QColor(0x0c, 0x14, 0x26), 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 8, 8);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(1, 1, -1, -1), 7, 7);
    const qreal icon = 20;
    paintShadowedIcon(p, t.icon,
                      QRectF(face.center().x() - icon / 2, face.center().y() - icon / 2, icon, icon));
    return img;
}

QImage windowControl(Registry& r, int x, Face face, Icon icon)
{
    // The three callers use x 236, 257 and 278; at 18 pixels wide each this leaves 3-pixel gaps
    // between the controls on the title strip.
    QImage img = crop(r.get(kMain), QRect(x, 10, 18, 17));
    QPainter p(&img);
    prepare(p);
    paintFace(p, QRectF(0, 0, 18, 17), face, 4);
    paintIcon(p, icon, QRectF(3.5, 3, 11, 11));
    return img;
}

QImage updateButton(Registry& r, bool pushed)
{
    QImage img = crop(r.get(kMain), QRect(20, 226, 33, 33));
    QPainter p(&img);
    prepare(p);
    // Pressed: the circle moves half a pixel down and right, its colours darken, the inner
    // highlight ring is left out and the arrow turns off-white. A radius of 15 around 16.5 spans
    // 1.5 to 31.5 inside the 33-pixel crop.
    const QPointF c = pushed ? QPointF(17, 17) : QPointF(16.5, 16.5);
    QLinearGradient g(0, 1, 0, 32);
    g.setColorAt(0, pushed ? QColor(0xc8, 0x72, 0x1c) : QColor(0xff, 0xb8, 0x5c));
    g.setColorAt(1, pushed ? QColor(0x8a, 0x45, 0x0a) : QColor(0xe0, 0x78, 0x16));
    p.setPen(QPen(QColor(0x5a, 0x2c, 0x05), 1));
    p.setBrush(g);
    p.drawEllipse(c, 15, 15);
    if (!pushed) {
        p.setPen(QPen(QColor(255, 255, 255, 110), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 13.5, 13.5);
    }
    paintIcon(p, Icon::Download, QRectF(c.x() - 9, c.y() - 9, 18, 18),
              pushed ? QColor(0xf0, 0xe0, 0xd0) : Qt::white);
    return img;
}

QImage visitButton(Registry& r)
{
    QImage img = crop(r.get(kMain), QRect(15, 0, 137, 33));
    QPainter p(&img);
    prepare(p);
    paintLogo(p, QRectF(4, 5, 20, 20));
    const QFont name = font(18, true);
    paintText(p, QRectF(31, 3, 80, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavlin"), name,
              Qt::white);
    // The second word starts 5 pixels after the measured width of the first, so it follows the
    // name whatever width the font gives it.
    const qreal after = 31 + QFontMetricsF(name).horizontalAdvance(QStringLiteral("Tavlin")) + 5;
    paintText(p, QRectF(after, 9, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ADSL"),
              font(9, true), pal::accent);
    return img;
}

QImage trayIcon()
{
    QImage img = canvas(16, 16);
    // Filled opaque with the window colour, so the logo's rounded corners show that colour rather
    // than the transparent corners that programIcon keeps.
    img.fill(pal::bodyTop);
    QPainter p(&img);
    prepare(p);
    paintLogo(p, QRectF(0, 0, 16, 16));
    return img;
}

QImage programIcon()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    prepare(p);
    paintLogo(p, QRectF(0, 0, 16, 16));
    return img;
}

// One tray-menu row pattern: accent band at the left, light area for the item texts. The tray
// menu's items start with seven blanks, which clear a 28-pixel band; the mail submenu's logins
// have none, so its band is only a thin strip of the same colours.
void paintMenuRows(QPainter& p, int w, int h, int band)
{
    p.fillRect(QRect(0, 0, w, h), pal::card);
    QLinearGradient g(0, 0, band, 0);
    g.setColorAt(0, QColor(0x15, 0x40, 0x8e));
    g.setColorAt(1, QColor(0x2c, 0x78, 0xde));
    p.fillRect(QRect(0, 0, band, h), g);
    // Dark 1-pixel line right after the band, then light 1-pixel edges down both sides; the top
    // and bottom edges are added by trayMenu, because a one-pixel-high row would be covered by
    // them entirely.
    p.fillRect(QRect(band, 0, 1, h), QColor(0x0f, 0x2c, 0x63));
    p.fillRect(QRect(0, 0, 1, h), QColor(0x4d, 0x66, 0x91));
    p.fillRect(QRect(w - 1, 0, 1, h), QColor(0x4d, 0x66, 0x91));
}

QImage trayMenu()
{
    const int w = 183, h = 197;
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    // The 28-pixel band matches the seven leading blanks of the tray items.
    paintMenuRows(p, w, h, 28);
    p.fillRect(QRect(0, 0, w, 1), QColor(0x4d, 0x66, 0x91));
    p.fillRect(QRect(0, h - 1, w, 1), QColor(0x4d, 0x66, 0x91));
    paintLogo(p, QRectF(5, h - 25, 18, 18));
    p.save();
    // After the -90 degree rotation local x points up and local y points right, so the text box
    // covers x 4 to 24 inside the band, and the text runs upward from y 163, just above the logo
    // at y 172.
    p.translate(20, h - 34);
    p.rotate(-90);
    paintText(p, QRectF(0, -16, 120, 20), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Tavlin"),
              font(15, true), Qt::white);
    p.restore();
    return img;
}

QImage traySubmenu()
{
    // One row of pixels with a 6-pixel band.
    QImage img = canvas(183, 1);
    QPainter p(&img);
    paintMenuRows(p, 183, 1, 6);
    return img;
}

} // namespace

void registerMainWindow(Registry& r)
{
    r.add(kMain, [](Registry&) { return mainBackground(); });
    for (const Tile& t : kTiles) {
        // The entry gives the exact size the service tile image must have; the size is captured
        // with the tile in the lambda below.
        const Entry* e = findEntry(QLatin1String(t.image));
        const QSize size(e->width, e->height);
        // The tile is captured by value, so the lambda stays valid after this loop's reference
        // goes.
        r.add(QLatin1String(t.image), [t, size](Registry& reg) { return serviceTile(reg, t, size); });
    }
    for (const Tile& t : kSmallTiles)
        r.add(QLatin1String(t.image), [t](Registry& reg) { return smallTile(reg, t); });
    // Each window control is a crop at a fixed x on the title strip, with a secondary face or, for
    // close, a danger face.
    r.add("totray.png", [](Registry& reg) { return windowControl(reg, 236, Face::Secondary, Icon::ToTray); });
    r.add("mini.png", [](Registry& reg) { return windowControl(reg, 257, Face::Secondary, Icon::Minimize); });
    r.add("close.png", [](Registry& reg) { return windowControl(reg, 278, Face::Danger, Icon::Close); });
    r.add("update.png", [](Registry& reg) { return updateButton(reg, false); });
    r.add("updatepush.png", [](Registry& reg) { return updateButton(reg, true); });
    r.add("tavlin_button.png", [](Registry& reg) { return visitButton(reg); });
    r.add("icon.png", [](Registry&) { return programIcon(); });
    r.add("trayicon.png", [](Registry&) { return trayIcon(); });
    r.add("menu_systray.png", [](Registry&) { return trayMenu(); });
    r.add("sous_menu_systray.png", [](Registry&) { return traySubmenu(); });
}

} // namespace skin
