// Telephony (Parts 6.1, 6.2), parental control (7.1) and the rate test (8.1).
// Geometry the design leaves open is ours to choose: see LAYOUT.md.

#include "icons.h"
#include "paintkit.h"
#include "skin.h"

#include <QLinearGradient>

namespace skin {

namespace {

const QColor kOn(91, 175, 0); // toggle background colours of the telephony window
const QColor kOff(196, 0, 0);

// Left-aligned, vertically centred single label; px is the size handed to font(), and most rows
// use the defaults.
void paintRowLabel(QPainter& p, const QRectF& r, const QString& text, int px = 11,
                   const QColor& c = pal::textDark)
{
    paintText(p, r, Qt::AlignLeft | Qt::AlignVCenter, text, font(px), c);
}

// An opaque 13 px square in the toggle colour with a white tick for on or a cross for off, drawn
// with a 1.8 px round-capped pen.
QImage toggleIcon(bool on)
{
    QImage img = canvas(13, 13);
    img.fill(on ? kOn : kOff);
    QPainter p(&img);
    prepare(p);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (on) {
        p.drawPolyline(QPolygonF({QPointF(3, 6.8), QPointF(5.5, 9.3), QPointF(10, 3.8)}));
    } else {
        p.drawLine(QPointF(3.8, 3.8), QPointF(9.2, 9.2));
        p.drawLine(QPointF(9.2, 3.8), QPointF(3.8, 9.2));
    }
    return img;
}

// Takes the registry because its legend draws the finished on.png and off.png images rather than
// painting them again.
QImage telephonyBackground(Registry& r)
{
    const QSize size(600, 644);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Téléphonie"));
    paintHeading(p, 22, 56, QStringLiteral("Messagerie vocale"));
    paintCard(p, QRectF(22, 63, 556, 189)); // mpMessagesBrowser 30,70,540x175
    paintHeading(p, 22, 276, QStringLiteral("Services téléphoniques"));
    paintCard(p, QRectF(22, 283, 556, 257)); // option rows y 290..527, labels x 40 and 320
    QColor rule = pal::cardBorder;
    rule.setAlpha(110);
    // Separators between the option rows, one 256 px rule in each column: the left one spans x 34
    // to 290, the right one x 310 to 566.
    for (int y : {358, 418, 458, 498}) {
        p.fillRect(QRectF(34, y, 256, 1), rule);
        p.fillRect(QRectF(310, y, 256, 1), rule);
    }
    paintRowLabel(p, QRectF(24, 552, 552, 22),
                  QStringLiteral("Cliquez sur un service pour l'activer ou le désactiver, puis enregistrez."),
                  11, pal::textSoft);
    // Legend of the toggles, left of the save button (494, 606).
    const struct
    {
        bool on;
        int x;
        const char* text;
    } legend[] = {{true, 24, "activé"}, {false, 110, "désactivé"}};
    for (const auto& l : legend) {
        // A 17 px square of the toggle colour with the 13 px icon set 2 px in, leaving a 2 px
        // border on every side (17 - 13 = 4).
        p.fillRect(QRectF(l.x, 608, 17, 17), l.on ? kOn : kOff);
        p.drawImage(QPointF(l.x + 2, 610), r.get(l.on ? "on.png" : "off.png"));
        paintRowLabel(p, QRectF(l.x + 24, 605, 80, 22), QString::fromUtf8(l.text), 11, pal::textSoft);
    }
    return img;
}

// Ask-password dialog; the OK, Annuler and forget buttons are cropped from it at the positions
// registered below.
QImage askPasswordBackground()
{
    const QSize size(372, 221);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Contrôle parental"));
    paintCard(p, QRectF(14, 32, 344, 130));
    paintRowLabel(p, QRectF(28, 40, 320, 24),
                  QStringLiteral("Saisissez le mot de passe du contrôle parental."));
    paintRowLabel(p, QRectF(28, 76, 110, 20), QStringLiteral("Mot de passe :"));
    // Alpha 40 of 255 turns the shield into a faint watermark on the card.
    QColor mark = pal::accentDeep;
    mark.setAlpha(40);
    paintIcon(p, Icon::Shield, QRectF(28, 106, 40, 40), mark);
    return img;
}

// Same window size as the ask dialog, but with a 134 px card that also holds the hint line at y
// 142.
QImage setPasswordBackground()
{
    const QSize size(372, 221);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Contrôle parental"));
    paintCard(p, QRectF(14, 32, 344, 134));
    paintRowLabel(p, QRectF(28, 37, 320, 24),
                  QStringLiteral("Choisissez le mot de passe du contrôle parental."));
    paintRowLabel(p, QRectF(28, 64, 115, 20), QStringLiteral("Mot de passe :"));
    paintRowLabel(p, QRectF(28, 142, 320, 20), QStringLiteral("Le pense-bête vous aidera si vous l'oubliez."),
                  10, pal::textMuted);
    return img;
}

QImage historyBackground()
{
    const QSize size(433, 315);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Contrôle parental"));
    paintHeading(p, 20, 46, QStringLiteral("Adresses saisies dans le navigateur"));
    paintCard(p, QRectF(14, 54, 405, 214)); // mpHistoryList 20,60,393x202
    paintRowLabel(p, QRectF(20, 280, 260, 22), QStringLiteral("Cliquez sur une adresse pour l'ouvrir."), 11,
                  pal::textSoft);
    return img;
}

// Cut from the ask-password background at (18, 176), so the face's rounded corners blend with the
// window. The question mark sits in the top 20 px and the caption in a 14 px band from y 18, its
// font taken from fitFont with a 42 px width, 2 px inside each side of the 46 px button.
QImage forgetButton(Registry& r)
{
    QImage img = crop(r.get("parental_askpwd_fond.png"), QRect(18, 176, 46, 34));
    QPainter p(&img);
    prepare(p);
    paintFace(p, QRectF(0, 0, 46, 34), Face::Secondary, 6);
    paintText(p, QRectF(0, 1, 46, 20), Qt::AlignCenter, QStringLiteral("?"), font(16, true), pal::warm);
    paintText(p, QRectF(0, 18, 46, 14), Qt::AlignCenter, QStringLiteral("Oublié ?"),
              fitFont(QStringLiteral("Oublié ?"), 42, 9, true), Qt::white);
    return img;
}

QImage rateBackground()
{
    const QSize size(407, 223);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Test du débit"));
    paintCard(p, QRectF(14, 30, 379, 144));
    // Groove around the progress track (mpProgressBackground 26,83,353x8).
    p.setPen(QPen(pal::cardBorder, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(24.5, 81.5, 356, 11), 3, 3);
    return img;
}

// Cropped from the rate-test background at (135, 186); the play icon occupies x 10 to 22, clear of
// the text the program draws from x 30.
QImage startButton(Registry& r)
{
    // The program draws "Effectuer le test" at (30, 15) itself: a light face, dark text.
    QImage img = crop(r.get("debitfond.png"), QRect(135, 186, 136, 22));
    QPainter p(&img);
    prepare(p);
    paintFace(p, QRectF(0, 0, 136, 22), Face::Light, 5);
    paintIcon(p, Icon::Play, QRectF(10, 5, 12, 12), pal::accentDeep);
    return img;
}

// A 5 by 8 px piece of the progress fill, 8 px matching the track's height, shaded from light at
// the top to deep blue at the bottom.
QImage progressBar()
{
    QImage img = canvas(5, 8);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 8);
    g.setColorAt(0, QColor(0x7c, 0xcd, 0xff));
    g.setColorAt(0.5, QColor(0x2f, 0x86, 0xf0));
    g.setColorAt(1, QColor(0x17, 0x55, 0xc0));
    p.fillRect(QRect(0, 0, 5, 8), g);
    return img;
}

// A single card-coloured column of the given height; messages_fond.png uses 178 px.
QImage flatColumn(int height)
{
    QImage img = canvas(1, height);
    img.fill(pal::card);
    return img;
}

} // namespace

// Drawings run only when get asks for an image, so a button can be registered before or after the
// background it crops.
void registerServices(Registry& r)
{
    r.add("telephonie_fond.png", [](Registry& reg) { return telephonyBackground(reg); });
    r.add("telephonie_close.png", [](Registry& reg) {
        // Close buttons sit 6 px from the top and, here, 7 px from the right: 600 - 582 - 11 = 7.
        return closeButton(reg.get("telephonie_fond.png"), {582, 6}, {11, 11});
    });
    r.add("telephonie_save.png", [](Registry& reg) {
        // The save button's right edge, 494 + 83 = 577, is just inside the card's right edge at
        // 578.
        return textButton(reg.get("telephonie_fond.png"), {494, 606}, {83, 22},
                          QStringLiteral("Enregistrer"));
    });
    r.add("messages_fond.png", [](Registry&) { return flatColumn(178); });
    r.add("on.png", [](Registry&) { return toggleIcon(true); });
    r.add("off.png", [](Registry&) { return toggleIcon(false); });

    r.add("parental_askpwd_fond.png", [](Registry&) { return askPasswordBackground(); });
    r.add("parental_askpwd_quitter.png", [](Registry& reg) {
        return closeButton(reg.get("parental_askpwd_fond.png"), {354, 6}, {11, 11});
    });
    r.add("parental_askpwd_ok.png", [](Registry& reg) {
        // OK and Annuler are 95 px wide with an 8 px gap between them: OK ends at 255, and Annuler
        // ends at 263 + 95 = 358, the card's right edge (14 + 344).
        return textButton(reg.get("parental_askpwd_fond.png"), {160, 182}, {95, 22}, QStringLiteral("OK"));
    });
    r.add("parental_askpwd_annuler.png", [](Registry& reg) {
        return textButton(reg.get("parental_askpwd_fond.png"), {263, 182}, {95, 22},
                          QStringLiteral("Annuler"), Face::Secondary);
    });
    r.add("parental_askpwd_forget.png", [](Registry& reg) { return forgetButton(reg); });

    r.add("parental_setpwd_fond.png", [](Registry&) { return setPasswordBackground(); });
    r.add("parental_setpwd_quitter.png", [](Registry& reg) {
        return closeButton(reg.get("parental_setpwd_fond.png"), {354, 6}, {11, 11});
    });
    // mpAcceptButton: its slot stores the password (setPassword), hence "Valider".
    r.add("parental_setpwd_fermer.png", [](Registry& reg) {
        return textButton(reg.get("parental_setpwd_fond.png"), {160, 182}, {95, 22},
                          QStringLiteral("Valider"));
    });
    r.add("parental_setpwd_annuler.png", [](Registry& reg) {
        return textButton(reg.get("parental_setpwd_fond.png"), {263, 182}, {95, 22},
                          QStringLiteral("Annuler"), Face::Secondary);
    });

    r.add("parental_fond.png", [](Registry&) { return historyBackground(); });
    r.add("parental_quitter.png", [](Registry& reg) {
        return closeButton(reg.get("parental_fond.png"), {415, 6}, {11, 11});
    });
    r.add("parental_effacer.png", [](Registry& reg) {
        // Right-aligned with the list card: 288 + 131 = 419 = 14 + 405.
        return textButton(reg.get("parental_fond.png"), {288, 280}, {131, 22},
                          QStringLiteral("Effacer l'historique"), Face::Danger);
    });

    r.add("debitfond.png", [](Registry&) { return rateBackground(); });
    r.add("debitclose.png", [](Registry& reg) {
        // In this window the close button ends 8 px from the right edge: 407 - 388 - 11 = 8.
        return closeButton(reg.get("debitfond.png"), {388, 6}, {11, 11});
    });
    r.add("debitstart.png", [](Registry& reg) { return startButton(reg); });
    r.add("progressbar.png", [](Registry&) { return progressBar(); });
}

} // namespace skin
