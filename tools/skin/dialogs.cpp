// About window, alert dialog and configuration dialog.

#include "icons.h"
#include "paintkit.h"
#include "skin.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace skin {

namespace {

// Centres text in r with a font of px pixels, bold when asked, in colour c; used for captions
// whose box the dialog layout fixes.
void paintCentred(QPainter& p, const QRectF& r, const QString& text, int px, bool bold, const QColor& c)
{
    paintText(p, r, Qt::AlignCenter, text, font(px, bold), c);
}

// Builds the 400 x 267 about picture: the window frame and title, one light card, a logo and name
// header, and two faint rules that split the credits, the support appeal and the contact line. The
// links are only painted here; buttons laid over the same boxes make them clickable.
QImage aboutBackground()
{
    const QSize size(400, 267);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("A propos de Tavlin"));
    // One light card; it reaches the version label (374, 243, 25 x 23, red text).
    paintCard(p, QRectF(6, 28, 391, 237));
    paintLogo(p, QRectF(24, 37, 42, 42));
    paintText(p, QRectF(78, 34, 200, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavlin"),
              font(24, true), pal::textDark);
    paintText(p, QRectF(79, 62, 300, 18), Qt::AlignLeft | Qt::AlignVCenter,
              QStringLiteral("Tavlin — votre compagnon ADSL"), font(11), pal::textMuted);
    QColor rule = pal::cardBorder;
    // The card border at alpha 120 of 255, so the rules are about half as strong as the border.
    rule.setAlpha(120);
    p.fillRect(QRectF(22, 87, 356, 1), rule);
    // The link captions: transparent buttons lie exactly over these boxes.
    const auto role = [&p](qreal right, qreal y, const QString& text) {
        // Each caption is right-aligned in a 110-wide box that ends at right. For right = 117 the
        // text fills x 7..117 and stops 4 px before its link at x 121. All four captions keep that
        // 4 px gap.
        paintText(p, QRectF(right - 110, y, 110, 13), Qt::AlignRight | Qt::AlignVCenter, text, font(11),
                  pal::textMuted);
    };
    role(117, 94, QStringLiteral("Graphismes :"));
    role(268, 94, QStringLiteral("Site web :"));
    role(146, 112, QStringLiteral("Programmation :"));
    role(267, 112, QStringLiteral("Réseau :"));
    paintLink(p, QRectF(121, 94, 63, 13), QStringLiteral("Edwyn"), 11, Qt::AlignLeft);
    paintLink(p, QRectF(272, 94, 84, 13), QStringLiteral("Sirvan"), 11, Qt::AlignLeft);
    paintLink(p, QRectF(150, 112, 102, 13), QStringLiteral("Tobel"), 11, Qt::AlignLeft);
    paintLink(p, QRectF(271, 112, 61, 13), QStringLiteral("Quelmor"), 11, Qt::AlignLeft);
    // The box spans x 127.5..367.5, centred on x 247.5. That is the centre of the link below (177
    // + 141 / 2).
    paintCentred(p, QRectF(127.5, 131, 240, 16), // over the donation link
                 QStringLiteral("Tavlin est libre et gratuit. Vous l'appréciez ?"), 11, false, pal::textDark);
    paintLink(p, QRectF(177, 151, 141, 15), QStringLiteral("Soutenir le projet"), 11, Qt::AlignHCenter);
    p.fillRect(QRectF(22, 180, 356, 1), rule);
    paintCentred(p, QRectF(22, 190, 356, 16), QStringLiteral("Une question, une idée ? Écrivez-nous."), 11,
                 false, pal::textDark);
    paintLink(p, QRectF(152, 210, 96, 12), QStringLiteral("Contact"), 11, Qt::AlignHCenter);
    // Right-aligned so the word ends at x 370, 4 px before the version label at x 374.
    paintText(p, QRectF(290, 243, 80, 23), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Version"),
              font(11), pal::textMuted);
    return img;
}

// Alert (and the question that asks before something is deleted): a badge at the left, white text on an even
// dark area (mpMsgLabel 87, 11, 365 x 60), the OK button (200, 91) below.
QImage messageBackground(const QString& badge, const QString& caption)
{
    // A 480 x 124 frame with no title holds a round blue badge at the left, a small caption under
    // it, a dark inset for the message, and a faint line above the button row.
    const QSize size(480, 124);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QString(), 0);
    // The gradient spans y 16..60, which covers the badge circle at 37 ± 21 (y 16..58), so the
    // lighter blue sits at its top.
    QLinearGradient g(0, 16, 0, 60);
    g.setColorAt(0, QColor(0x5b, 0xb8, 0xff));
    g.setColorAt(1, QColor(0x1a, 0x5c, 0xcc));
    p.setPen(QPen(QColor(0x0e, 0x2f, 0x6e), 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(44, 37), 21, 21);
    p.setPen(QPen(QColor(255, 255, 255, 80), 1));
    p.setBrush(Qt::NoBrush);
    // A thin translucent white ring 1.5 px inside the outline gives the badge a rim highlight.
    p.drawEllipse(QPointF(44, 37), 19.5, 19.5);
    // The 42 x 42 box at (23, 16) is centred on (44, 37), the same centre as both circles.
    paintCentred(p, QRectF(23, 16, 42, 42), badge, 26, true, Qt::white);
    paintCentred(p, QRectF(4, 63, 78, 16), caption, 10, true, pal::textSoft);
    // Encloses the message label area (87, 11, 365 x 60) with a small margin on each side.
    paintInset(p, QRectF(82, 7, 386, 69), 6);
    // A separator at y 83, just above the buttons that start at y 91.
    p.fillRect(QRectF(14, 83, 452, 1), QColor(255, 255, 255, 18));
    return img;
}

// Page image names, indexed by tab number 0..3. kTabs holds the captions in the same order, and
// both are read by the same index, so the two must stay parallel.
const QString kPages[] = {
    QStringLiteral("configuration_main.png"), QStringLiteral("configuration_connection.png"),
    QStringLiteral("configuration_options.png"), QStringLiteral("configuration_proxy.png")};
const char* const kTabs[] = {"Compte", "Connexion", "Options", "Proxy"};
// The content panel. The tabs sit above it at y 24..45, and the active tab is stretched down to
// meet it.
const QRect kPanel(15, 50, 375, 170);

// Tabs are 90 wide at a 93 px pitch. Tab 0 spans x 15..104 and tab 3 spans x 294..383, so all four
// fit above the panel's x 15..389.
QRect tabRect(int tab)
{
    return QRect(15 + 93 * tab, 24, 90, 22);
}

// Inactive tabs are drawn strictly inside their box so that they are the same in every page.
void paintInactiveTab(QPainter& p, int tab)
{
    const QRect box = tabRect(tab);
    QPainterPath shape;
    // The rounded rectangle reaches 10 px below the box, so only its top corners are round. The
    // clip then cuts it half a pixel above the bottom, which leaves a square bottom edge. The
    // half-pixel insets keep the 1 px pen on whole pixels inside the box.
    shape.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, 10), 5, 5);
    QPainterPath clip;
    clip.addRect(QRectF(box).adjusted(0, 0, 0, -0.5));
    QLinearGradient g(0, box.top(), 0, box.bottom());
    g.setColorAt(0, QColor(0x36, 0x4d, 0x79));
    g.setColorAt(1, QColor(0x24, 0x35, 0x57));
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(g);
    p.drawPath(shape.intersected(clip));
    // The text box drops its last row to match the clipped shape.
    paintCentred(p, QRectF(box).adjusted(0, 0, 0, -1), QString::fromUtf8(kTabs[tab]), 11, false,
                 pal::textSoft);
}

// The active tab joins the panel below it (it covers the panel's top border).
void paintActiveTab(QPainter& p, int tab)
{
    const QRect box = tabRect(tab);
    // The height is kPanel.top() + 1 - box.y() = 50 + 1 - 24 = 27. The tab therefore reaches y 50,
    // the panel's top border row, and paints over it.
    const QRectF outer = QRectF(box.x(), box.y(), box.width(), kPanel.top() + 1 - box.y());
    QPainterPath clip;
    clip.addRect(outer);
    QPainterPath border;
    border.addRoundedRect(outer.adjusted(0, 0, 0, 10), 5, 5);
    QPainterPath inner;
    inner.addRoundedRect(outer.adjusted(1, 1, -1, 10), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::cardBorder);
    // A border shape filled in cardBorder, then an inner shape inset 1 px on three sides filled in
    // the card colour. What is left between them is a 1 px outline. Both shapes run 10 px past the
    // clip, so the bottom stays open and joins the panel's fill.
    p.drawPath(border.intersected(clip));
    p.setBrush(pal::card);
    p.drawPath(inner.intersected(clip));
    // An accent strip 2 px high, inset 4 px from each side, just under the tab's top edge.
    p.fillRect(QRectF(box.x() + 4, box.y() + 1, box.width() - 8, 2), pal::accentDeep);
    paintCentred(p, QRectF(box).adjusted(0, 1, 0, 0), QString::fromUtf8(kTabs[tab]), 11, true, pal::textDark);
}

// Draws the 411 x 267 configuration window with tab active selected. active must be 0..3 because
// it indexes kTabs through paintInactiveTab and paintActiveTab. The panel is painted first and the
// active tab last, because the active tab has to cover the panel's top border.
QImage configurationPage(int active)
{
    const QSize size(411, 267);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Configuration"));
    paintCard(p, kPanel);
    for (int tab = 0; tab < 4; ++tab) {
        if (tab != active)
            paintInactiveTab(p, tab);
    }
    paintActiveTab(p, active);
    paintLogo(p, QRectF(18, 242, 14, 14));
    paintText(p, QRectF(38, 238, 150, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavlin 2.0"),
              font(11), pal::textSoft);
    return img;
}

} // namespace

// Registers each dialog picture under its file name, with a lambda that builds it. Each button
// lambda fetches its background by name through the registry and passes the button's top-left
// corner, size and caption.
void registerDialogs(Registry& r)
{
    r.add("about.png", [](Registry&) { return aboutBackground(); });
    r.add("about_close.png", [](Registry& reg) {
        // A 9 x 9 close button at (380, 8), near the right edge of the 400-wide about window.
        return closeButton(reg.get("about.png"), {380, 8}, {9, 9});
    });

    // The alert and the question share messageBackground and differ only in the badge letter and
    // the caption.
    r.add("alerte_fond.png",
          [](Registry&) { return messageBackground(QStringLiteral("i"), QStringLiteral("Information")); });
    r.add("alerte_ok.png", [](Registry& reg) {
        return textButton(reg.get("alerte_fond.png"), {200, 91}, {78, 21}, QStringLiteral("OK"));
    });
    r.add("input_fond.png",
          [](Registry&) { return messageBackground(QStringLiteral("?"), QStringLiteral("Question")); });
    // Its two answers stand where the alert's OK would, side by side.
    r.add("input_oui.png", [](Registry& reg) {
        // Oui spans x 149..227 and Non spans x 253..331, a 26 px gap between them. The pair is
        // centred near x 240, half the 480 width, as is the alert's single OK at 200..278.
        return textButton(reg.get("input_fond.png"), {149, 91}, {78, 21}, QStringLiteral("Oui"));
    });
    r.add("input_non.png", [](Registry& reg) {
        return textButton(reg.get("input_fond.png"), {253, 91}, {78, 21}, QStringLiteral("Non"),
                          Face::Secondary);
    });

    for (int page = 0; page < 4; ++page)
        r.add(kPages[page], [page](Registry&) { return configurationPage(page); });
    r.add("config_ok.png", [](Registry& reg) {
        // The pages differ only in their tabs (y 24..50), so the footer where OK and Annuler sit
        // at y 238 is the same on all four pages, and page 0 serves as their background.
        return textButton(reg.get(kPages[0]), {230, 238}, {70, 20}, QStringLiteral("OK"));
    });
    r.add("config_cancel.png", [](Registry& reg) {
        return textButton(reg.get(kPages[0]), {310, 238}, {70, 20}, QStringLiteral("Annuler"),
                          Face::Secondary);
    });
}

} // namespace skin
