// Line characteristics, activation tracking with its step images and
// network information.

#include "icons.h"
#include "paintkit.h"
#include "skin.h"

#include <QLinearGradient>

namespace skin {

namespace {

// Draws the 806 x 475 line-characteristics window. A dark inset at the left holds two headed
// groups of labels, split by a faint rule. A light card at the right lies behind the text field.
QImage featuresBackground()
{
    const QSize size(806, 475);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Caractéristiques de lignes"));
    // Left: nine labels in white text at x 40..340, y 75..412. The narrow frame (offer types
    // 1 and 3) cuts the window at x 380, so everything left of it stands on its own.
    paintInset(p, QRectF(24, 36, 334, 390), 6);
    paintHeading(p, 40, 62, QStringLiteral("Votre ligne et votre offre"));
    // A faint rule at y 276, between the first heading at y 62 and the second at y 298.
    p.fillRect(QRectF(40, 276, 300, 1), QColor(255, 255, 255, 26));
    paintHeading(p, 40, 298, QStringLiteral("DSLAM et mesures de la ligne"));
    // Right: mpFeaturesEdit (380, 40, 400 x 380) shows the provider's dark text.
    paintCard(p, QRectF(380, 34, 406, 392));
    return img;
}

// Round step badge: grey to come, blue in progress, red done.
QImage stepBadge(const QColor& top, const QColor& bottom, int step)
{
    QImage img = canvas(22, 22);
    QPainter p(&img);
    prepare(p);
    QLinearGradient g(0, 1, 0, 21);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(150), 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(11, 11), 10, 10);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(11, 11), 8.6, 8.6);
    paintText(p, QRectF(0, 0, 22, 22).translated(0, 1), Qt::AlignCenter, QString::number(step),
              font(12, true), QColor(0, 0, 0, 70));
    paintText(p, QRectF(0, 0, 22, 22), Qt::AlignCenter, QString::number(step), font(12, true), Qt::white);
    return img;
}

// prefix starts each badge file name ("<prefix>_<step>.png"), top and bottom are the gradient
// ends, and legend is the caption the activation window shows beside the look.
struct StepLook
{
    const char* prefix;
    QColor top;
    QColor bottom;
    const char* legend;
};

// In order: to come, in progress, done. registerLineWindows makes seven numbered badges from each
// look.
const StepLook kSteps[] = {
    {"gris", QColor(0xb4, 0xbc, 0xc8), QColor(0x83, 0x8c, 0x9b), "à venir"},
    {"bleu", QColor(0x55, 0xa4, 0xff), QColor(0x1a, 0x63, 0xcf), "en cours"},
    {"rouge", QColor(0xf2, 0x65, 0x5b), QColor(0xbf, 0x33, 0x2a), "terminée"},
};

// Needs the registry because the legend draws the "<prefix>_1.png" badge of each look, which
// registerLineWindows also registers. Each 22 px badge is drawn scaled into 16 x 16.
QImage activationBackground(Registry& r)
{
    const QSize size(611, 370);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Suivi d'activation"));
    paintHeading(p, 34, 47, QStringLiteral("Avancement de votre ligne ADSL"));
    // mpActivationEdit (34, 63, 542 x 226), tiled with fond_browser.png of the same colour.
    paintCard(p, QRectF(26, 55, 558, 242));
    // A legend of the three step looks, left of the copy button (346, 322).
    int x = 34;
    for (const StepLook& s : kSteps) {
        p.drawImage(QRectF(x, 325, 16, 16), r.get(QStringLiteral("%1_1.png").arg(s.prefix)));
        paintText(p, QRectF(x + 21, 322, 80, 22), Qt::AlignLeft | Qt::AlignVCenter,
                  QString::fromUtf8(s.legend), font(11), pal::textSoft);
        // The entries sit 100 px apart at x 34, 134 and 234. The last caption ends at 234 + 21 +
        // 80 = 335, before the copy button at x 346.
        x += 100;
    }
    return img;
}

QImage networkBackground()
{
    // Three heading and card pairs, one per text block, with cards 530 wide at y 64, 191 and 318.
    const QSize size(558, 426);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Réseaux Free"));
    // Three labels (20, 70 / 196 / 323, 511 wide) with the text files of our web site.
    paintHeading(p, 14, 57, QStringLiteral("État du réseau"));
    paintCard(p, QRectF(14, 64, 530, 105));
    paintHeading(p, 14, 184, QStringLiteral("Nouveautés Free"));
    paintCard(p, QRectF(14, 191, 530, 96));
    paintHeading(p, 14, 311, QStringLiteral("Mises à jour Freebox"));
    paintCard(p, QRectF(14, 318, 530, 96));
    return img;
}

// The history: page and range buttons above one card that holds a chart over a table.
QImage historyBackground()
{
    const QSize size(760, 520);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Historique de la ligne"));
    // Right-aligned to end at x 480, 6 px before the first range button at x 486.
    paintText(p, QRectF(300, 36, 180, 22), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Période :"),
              font(11), pal::textSoft);
    // mpPages (20, 70, 720, 406): the chart (720 x 236) above the table (720 x 162).
    paintCard(p, QRectF(14, 64, 732, 418));
    paintText(p, QRectF(22, 488, 580, 22), Qt::AlignLeft | Qt::AlignVCenter,
              QStringLiteral(
                  "Un relevé à chaque ouverture des caractéristiques de ligne et à chaque test du débit."),
              font(11), pal::textSoft);
    return img;
}

// One picture per state: the chosen page or range stands out in the primary face.
void addToggle(Registry& r, const QString& name, QPoint at, QSize size, const QString& caption)
{
    r.add(name + QStringLiteral(".png"), [=](Registry& reg) {
        return textButton(reg.get("historique_fond.png"), at, size, caption, Face::Secondary);
    });
    r.add(name + QStringLiteral("_actif.png"), [=](Registry& reg) {
        return textButton(reg.get("historique_fond.png"), at, size, caption, Face::Primary);
    });
}

// A one-pixel-wide column filled with the card colour. Used as fond_browser.png at height 226, the
// height of the activation text area.
QImage flatColumn(int height)
{
    QImage img = canvas(1, height);
    img.fill(pal::card);
    return img;
}

} // namespace

// Registers the line windows and their buttons. Each button lambda fetches its window background
// by name.
void registerLineWindows(Registry& r)
{
    r.add("caracfond.png", [](Registry&) { return featuresBackground(); });
    r.add("caracclose.png", [](Registry& reg) {
        return closeButton(reg.get("caracfond.png"), {768, 5}, {11, 11});
    });
    r.add("caraccopie.png", [](Registry& reg) {
        return textButton(reg.get("caracfond.png"), {538, 434}, {240, 22},
                          QStringLiteral("Copier dans le presse-papiers"));
    });
    r.add("carachistorique.png", [](Registry& reg) {
        return textButton(reg.get("caracfond.png"), {24, 434}, {100, 22}, QStringLiteral("Historique"),
                          Face::Secondary);
    });
    r.add("historique_fond.png", [](Registry&) { return historyBackground(); });
    r.add("historique_close.png", [](Registry& reg) {
        return closeButton(reg.get("historique_fond.png"), {742, 5}, {11, 11});
    });
    // The page toggles are 130 wide with a 6 px gap (20..150, then 156..286). The range toggles
    // are 80 wide at a 86 px pitch, so the last one ends at x 738.
    addToggle(r, QStringLiteral("historique_ligne"), {20, 36}, {130, 22}, QStringLiteral("Ligne"));
    addToggle(r, QStringLiteral("historique_debit"), {156, 36}, {130, 22}, QStringLiteral("Débit mesuré"));
    addToggle(r, QStringLiteral("historique_mois"), {486, 36}, {80, 22}, QStringLiteral("Mois"));
    addToggle(r, QStringLiteral("historique_annee"), {572, 36}, {80, 22}, QStringLiteral("Année"));
    addToggle(r, QStringLiteral("historique_tout"), {658, 36}, {80, 22}, QStringLiteral("Tout"));
    // The export button spans x 620..740, to the right of the footnote box that ends at x 602.
    r.add("historique_exporter.png", [](Registry& reg) {
        return textButton(reg.get("historique_fond.png"), {620, 488}, {120, 22}, QStringLiteral("Exporter"));
    });
    // The registry is passed on because this background draws badges fetched from it.
    r.add("suivi_activation_fond.png", [](Registry& reg) { return activationBackground(reg); });
    r.add("activation_close.png", [](Registry& reg) {
        return closeButton(reg.get("suivi_activation_fond.png"), {591, 5}, {11, 11});
    });
    r.add("activation_copier.png", [](Registry& reg) {
        return textButton(reg.get("suivi_activation_fond.png"), {346, 322}, {240, 22},
                          QStringLiteral("Copier dans le presse-papiers"));
    });
    r.add("fond_browser.png", [](Registry&) { return flatColumn(226); });
    r.add("infos_reseau.png", [](Registry&) { return networkBackground(); });
    r.add("infos_reseau_close.png", [](Registry& reg) {
        return closeButton(reg.get("infos_reseau.png"), {539, 5}, {11, 11});
    });
    for (const StepLook& s : kSteps) {
        for (int step = 1; step <= 7; ++step) {
            // 3 looks × 7 steps gives 21 badges, such as "bleu_3.png". s is captured by value, so
            // each lambda keeps its own copy of the look.
            r.add(QStringLiteral("%1_%2.png").arg(s.prefix).arg(step),
                  [s, step](Registry&) { return stepBadge(s.top, s.bottom, step); });
        }
    }
}

} // namespace skin
