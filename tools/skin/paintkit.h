#pragma once
// The shared look of every window: colours, fonts, window frame, cards, buttons, logo.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace skin {

namespace pal {
inline const QColor outside{0x06, 0x0a, 0x13}; // the corners outside the rounded body
inline const QColor bodyTop{0x1d, 0x2f, 0x54}; // window body, vertical gradient
inline const QColor bodyBottom{0x0e, 0x17, 0x2c};
inline const QColor titleTop{0x2f, 0x56, 0x9a}; // title bar strip
inline const QColor titleBottom{0x1c, 0x36, 0x68};
inline const QColor frameDark{0x02, 0x04, 0x0a};
inline const QColor frameLight{0x8c, 0xb4, 0xf0, 70};
inline const QColor accent{0x4d, 0xb6, 0xff};     // highlights on dark
inline const QColor accentDeep{0x1a, 0x63, 0xcf}; // links and highlights on light
inline const QColor warm{0xff, 0xa5, 0x3d};       // the logo's dot, small warm touches
inline const QColor card{0xf6, 0xf8, 0xfc};       // light areas under dark text
inline const QColor cardBorder{0x8e, 0xa5, 0xc8};
inline const QColor inset{0x0b, 0x14, 0x28}; // even dark areas under white text
inline const QColor insetBorder{0xff, 0xff, 0xff, 24};
inline const QColor textDark{0x15, 0x23, 0x3f};
inline const QColor textMuted{0x5b, 0x6b, 0x86};
inline const QColor textSoft{0xb4, 0xc4, 0xdd}; // secondary text on dark
} // namespace pal

void loadFonts();
// DejaVu Sans at a pixel size, hinting and antialiasing fixed so output is the same everywhere.
QFont font(int px, bool bold = false);
// The largest size from px down to minPx at which text is at most maxWidth wide.
QFont fitFont(const QString& text, qreal maxWidth, int px, bool bold, int minPx = 7);

// The scale everything is drawn at: 1, or 2 for the "@2x" images of HiDPI screens. The drawing
// code keeps its coordinates: canvases and crops carry the scale as their device pixel ratio.
void setScale(int scale);
int scale();
QString scaledName(const QString& name, int scale); // "close.png", 2 -> "close@2x.png"

QImage canvas(int w, int h);                   // transparent, premultiplied ARGB
void prepare(QPainter& p);                     // antialiasing everywhere
QImage crop(const QImage& bg, const QRect& r); // a piece of a background to paint on

// A whole window: rounded body with gradient, frame, and a title bar when titleHeight > 0.
void paintWindow(QPainter& p, QSize size, const QString& title, int titleHeight = 22);
void paintCard(QPainter& p, const QRectF& r, qreal radius = 5);  // light, even
void paintInset(QPainter& p, const QRectF& r, qreal radius = 5); // dark, even
// A white section heading with a short accent bar at x; baseline as given.
void paintHeading(QPainter& p, qreal x, qreal baseline, const QString& text, int px = 12);
void paintText(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& f, const QColor& c);
// Underlined accent-coloured text inside box (for links drawn by the skin itself).
void paintLink(QPainter& p, const QRectF& box, const QString& text, int px, int align);

enum class Face { Primary, Secondary, Light, Danger };
void paintFace(QPainter& p, const QRectF& r, Face face, qreal radius);
// "Background crop + button face + caption": blends with the window at that spot.
QImage textButton(const QImage& bg, QPoint at, QSize size, const QString& text, Face face = Face::Primary);
QImage closeButton(const QImage& bg, QPoint at, QSize size);

// The program's logo: a blue rounded square with a white T and a warm dot.
void paintLogo(QPainter& p, const QRectF& r);

} // namespace skin
