// Invoices (Parts 4.1, 4.2), mail accounts (5.1), notifier (5.3) and mailbox creation (5.4).
// The mail dialogs' inner geometry is ours to choose: see LAYOUT.md.

#include "icons.h"
#include "paintkit.h"
#include "skin.h"

#include <QLinearGradient>

namespace skin {

namespace {

// The window size is the catalog's entry for factures_fond.png; the close button is cut from this
// picture at x 415, 11 pixels wide, which ends at 426, inside the 433-pixel width.
QImage invoicesBackground()
{
    const QSize size(433, 600);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Vos Factures"));
    // Three bands; the window may be cut at 263, 475 or 477 pixels.
    paintHeading(p, 30, 58, QStringLiteral("Vos factures"));
    // The trailing coordinate comments give where the dialog's widgets sit, so each card is drawn
    // a few pixels larger than the widget it frames.
    paintCard(p, QRectF(30, 68, 373, 175)); // mpInvoicesList 38,76,353x159
    paintHeading(p, 30, 277, QStringLiteral("Consommation téléphonique"));
    paintCard(p, QRectF(30, 283, 373, 181)); // labels y 290..457, detail link 50,440
    paintCard(p, QRectF(30, 482, 373, 107)); // mpChanEdit 50,490,330x60, total 50,560
    return img;
}

// A single-line label, left-aligned and vertically centred in r, in 11-pixel dark text unless a
// smaller or softer variant is asked for.
void paintRowLabel(QPainter& p, const QRectF& r, const QString& text, int px = 11,
                   const QColor& c = pal::textDark)
{
    paintText(p, r, Qt::AlignLeft | Qt::AlignVCenter, text, font(px), c);
}

// The buttons registered below are cut from this picture, so their positions must stay inside its
// 389 by 260 pixels.
QImage mailManagerBackground()
{
    const QSize size(389, 260);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Gestion des e-mails"));
    paintHeading(p, 18, 46, QStringLiteral("Vos adresses e-mail"));
    paintCard(p, QRectF(18, 54, 353, 152)); // mpEmailAccountList 24,60,341x140
    // This caption ends at x 334, just left of the 30-pixel new-mail button that starts at 341.
    paintText(p, QRectF(176, 218, 158, 28), Qt::AlignRight | Qt::AlignVCenter,
              QStringLiteral("Créer une adresse"), font(11), pal::textSoft);
    return img;
}

// Same size as newMailBackground and the catalog entry for ajouter_email_fond.png. Its two buttons
// are cut from this picture at y 190.
QImage addMailBackground()
{
    const QSize size(407, 223);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Ajouter un e-mail"));
    paintCard(p, QRectF(16, 34, 375, 140));
    paintRowLabel(p, QRectF(30, 42, 350, 24),
                  QStringLiteral("Ajoutez une boîte aux lettres que vous possédez déjà."));
    paintRowLabel(p, QRectF(30, 140, 350, 26),
                  QStringLiteral("Tavlin vous préviendra de l'arrivée de nouveaux messages."), 10,
                  pal::textMuted);
    return img;
}

// Differs from addMailBackground only in its title, texts and a card 4 pixels taller; its buttons
// are cut 2 pixels lower, at y 192.
QImage newMailBackground()
{
    const QSize size(407, 223);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Créer une adresse e-mail"));
    paintCard(p, QRectF(16, 34, 375, 144));
    paintRowLabel(p, QRectF(30, 39, 350, 24),
                  QStringLiteral("Choisissez le nom et le mot de passe de la boîte."));
    paintRowLabel(p, QRectF(30, 152, 350, 22),
                  QStringLiteral("Le mot de passe compte au moins 6 caractères."), 10, pal::textMuted);
    return img;
}

// The 4-radius card traces the 169 by 81 info browser one pixel further out on every side.
QImage notifierBackground()
{
    const QSize size(181, 116);
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    paintWindow(p, size, QStringLiteral("Nouveaux e-mails"));
    paintCard(p, QRectF(5, 28, 171, 83), 4); // mpInfoBrowser 6,29,169x81
    return img;
}

// Filled with the card colour first, so the whole browser picture is opaque before the faint
// envelope is drawn over it.
QImage notifierBrowser()
{
    QImage img = canvas(169, 81);
    img.fill(pal::card);
    QPainter p(&img);
    prepare(p);
    QColor mark = pal::accentDeep;
    // An alpha of 26 out of 255 leaves the envelope as a light watermark in the lower right.
    mark.setAlpha(26);
    paintIcon(p, Icon::Envelope, QRectF(128, 42, 36, 36), mark);
    return img;
}

// Begins as a crop of email_fond.png at the button's own place, so the face's rounded corners
// blend with the background around them.
QImage newMailButton(Registry& r)
{
    QImage img = crop(r.get("email_fond.png"), QRect(341, 218, 30, 28));
    QPainter p(&img);
    prepare(p);
    paintFace(p, QRectF(0, 0, 30, 28), Face::Primary, 6);
    paintIcon(p, Icon::MailPlus, QRectF(4, 3, 22, 22));
    return img;
}

// A 125 by 31 menu: a card fill, a 5-pixel gradient strip on the left, a one-pixel border and a
// half-transparent trash icon near the right end.
QImage deleteMenu()
{
    const int w = 125, h = 31;
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    p.fillRect(QRect(0, 0, w, h), pal::card);
    QLinearGradient g(0, 0, 5, 0);
    g.setColorAt(0, QColor(0x15, 0x40, 0x8e));
    g.setColorAt(1, QColor(0x2c, 0x78, 0xde));
    p.fillRect(QRect(0, 0, 5, h), g);
    p.setPen(QPen(QColor(0x4d, 0x66, 0x91), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the one-pixel pen exactly on the outermost pixels, not blurred
    // across two.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    paintIcon(p, Icon::Trash, QRectF(104, 8, 15, 15), QColor(0xb8, 0x39, 0x31, 150));
    return img;
}

// A one-pixel-wide strip of the card colour with the given height.
QImage flatColumn(int height)
{
    QImage img = canvas(1, height);
    img.fill(pal::card);
    return img;
}

} // namespace

// Each name maps to a function that draws its image; the button functions get the registry so they
// can fetch the background picture they are cut from.
void registerBillingMail(Registry& r)
{
    r.add("factures_fond.png", [](Registry&) { return invoicesBackground(); });
    // The close button is taken from the invoices background at its own spot, so its surroundings
    // match the window it sits on.
    r.add("factures_close.png", [](Registry& reg) {
        return closeButton(reg.get("factures_fond.png"), {415, 6}, {11, 11});
    });
    // tv_edit_fond.png is a 1 by 100 strip in the catalog, which flatColumn(100) gives.
    r.add("tv_edit_fond.png", [](Registry&) { return flatColumn(100); });

    r.add("email_fond.png", [](Registry&) { return mailManagerBackground(); });
    r.add("email_quitter.png", [](Registry& reg) {
        return closeButton(reg.get("email_fond.png"), {370, 6}, {11, 11});
    });
    r.add("email_ajouter.png", [](Registry& reg) {
        return textButton(reg.get("email_fond.png"), {18, 222}, {70, 20}, QStringLiteral("Ajouter"));
    });
    r.add("email_consulter.png", [](Registry& reg) {
        return textButton(reg.get("email_fond.png"), {96, 222}, {70, 20}, QStringLiteral("Consulter"));
    });
    // Its crop rectangle lies inside email_fond.png, the picture it is cut from.
    r.add("email_nouveau.png", [](Registry& reg) { return newMailButton(reg); });
    r.add("email_supprimer.png", [](Registry&) { return deleteMenu(); });

    r.add("ajouter_email_fond.png", [](Registry&) { return addMailBackground(); });
    r.add("ajouter_email_ajouter.png", [](Registry& reg) {
        return textButton(reg.get("ajouter_email_fond.png"), {242, 190}, {67, 18}, QStringLiteral("Ajouter"));
    });
    r.add("ajouter_email_fermer.png", [](Registry& reg) {
        return textButton(reg.get("ajouter_email_fond.png"), {320, 190}, {67, 18}, QStringLiteral("Fermer"),
                          Face::Secondary);
    });

    r.add("new_email_fond.png", [](Registry&) { return newMailBackground(); });
    r.add("new_email_creer.png", [](Registry& reg) {
        return textButton(reg.get("new_email_fond.png"), {242, 192}, {67, 18}, QStringLiteral("Créer"));
    });
    r.add("new_email_fermer.png", [](Registry& reg) {
        return textButton(reg.get("new_email_fond.png"), {320, 192}, {67, 18}, QStringLiteral("Fermer"),
                          Face::Secondary);
    });

    r.add("notificateur_email_fond.png", [](Registry&) { return notifierBackground(); });
    r.add("notificateur_email_close.png", [](Registry& reg) {
        return closeButton(reg.get("notificateur_email_fond.png"), {164, 6}, {11, 11});
    });
    r.add("notificateur_browser_fond.png", [](Registry&) { return notifierBrowser(); });
}

} // namespace skin
