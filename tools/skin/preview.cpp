// tavlin-skin --preview SKINDIR OUTDIR: mock-ups of every window, built from the drawn images
// placed at their widgets' geometry, with sample texts and plain stand-ins for edits and lists.
// Used to judge the skin by eye; not part of the program.

#include "paintkit.h"
#include "skin.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace skin {

namespace {

// Edit and Box are drawn the same way: a white framed rectangle with black text in its top-left
// corner.
enum class Kind { Image, Text, Edit, Box };

struct Item
{
    // Selects which branch of paintItem draws the item.
    Kind kind;
    // Widget rectangle in the window's coordinates; images are clipped to it and text is laid out
    // inside it.
    QRect rect;
    // For Image, a file name that paintItem resolves in the skin directory; for every other kind,
    // the text shown.
    QString what; // image name or text
    // Used only by Text items; Edit and Box text is always black.
    QColor colour = Qt::black;
};

struct Mock
{
    // Output name without extension; writePreviews adds ".png".
    const char* file;
    // Skin file painted first, under all items.
    const char* background;
    // Painted in order, so later items cover earlier ones: in the rate window the progress bar
    // pieces lie over the edit, and the start label lies over its button.
    QVector<Item> items;
};

// Builds an Image item; its colour stays at the default, which paintItem never reads for images.
Item img(const char* name, int x, int y, int w, int h)
{
    return {Kind::Image, {x, y, w, h}, QLatin1String(name)};
}
// Builds a Text item; the mocks pass white for text over dark backgrounds and keep black
// elsewhere.
Item text(int x, int y, int w, int h, const QString& t, QColor c = Qt::black)
{
    return {Kind::Text, {x, y, w, h}, t, c};
}
// Builds an Edit item, empty unless text is given.
Item edit(int x, int y, int w, int h, const QString& t = QString())
{
    return {Kind::Edit, {x, y, w, h}, t};
}
// Builds a Box item, which is drawn exactly like an edit.
Item box(int x, int y, int w, int h, const QString& t = QString())
{
    return {Kind::Box, {x, y, w, h}, t};
}

// Returns a new list on each call, one entry per window. The main window's image rectangles repeat
// the widget geometry of kTiles, kSmallTiles and the window controls in mainwindow.cpp, so the
// tiles land on the wells drawn under them.
QVector<Mock> mocks()
{
    // Kept as a named colour so the many text items over dark backgrounds stay short.
    const QColor white = Qt::white;
    // Brace-initialised Items that set their colour (the red texts) bypass the helpers; explicit
    // newlines in some texts force line breaks on top of word wrap.
    return {
        {"main",
         "main_fond.png",
         {img("maindebit.png", 172, 70, 69, 62), img("maincaracs.png", 244, 70, 63, 62),
          img("close.png", 278, 10, 18, 17), img("mini.png", 257, 10, 18, 17),
          img("mainconfig.png", 244, 221, 38, 38), img("mainnews.png", 204, 221, 38, 38),
          img("totray.png", 236, 10, 18, 17), img("mainabout.png", 285, 221, 38, 38),
          img("mainfacture.png", 28, 69, 67, 63), img("tavlin_button.png", 15, 0, 135, 29),
          img("mainparental.png", 30, 139, 63, 63), img("maininfos.png", 246, 139, 63, 63),
          img("mainimp.png", 99, 70, 66, 63), img("maintv.png", 102, 139, 63, 63),
          img("maintel.png", 174, 139, 63, 63), img("update.png", 20, 226, 33, 33),
          text(50, 33, 232, 28, QStringLiteral("Nous sommes le 5 décembre 2026"), white)}},
        {"alert",
         "alerte_fond.png",
         {img("alerte_ok.png", 200, 91, 78, 21),
          text(87, 11, 365, 60,
               QStringLiteral("Les informations sont actuellements indisponibles sur le serveur de free ou "
                              "votre identifiant et votre mot de passe sont incorrects."),
               white)}},
        {"question",
         "input_fond.png",
         {img("input_oui.png", 149, 91, 78, 21), img("input_non.png", 253, 91, 78, 21),
          text(87, 11, 365, 60, QStringLiteral("Supprimer la boîte jean.dupont@free.fr ?"), white)}},
        {"about",
         "about.png",
         {img("about_close.png", 380, 8, 9, 9),
          {Kind::Text, {374, 243, 25, 23}, QStringLiteral("2.0"), Qt::red}}},
        {"features",
         "caracfond.png",
         {img("caracclose.png", 768, 5, 11, 11), img("caraccopie.png", 538, 434, 240, 22),
          text(40, 75, 300, 17, QStringLiteral("Ligne téléphonique : 0123456789"), white),
          text(40, 105, 300, 17, QStringLiteral("Raccordé en offre : Freebox dégroupé"), white),
          text(40, 135, 300, 17, QStringLiteral("Téléphone Freebox : 0987654321"), white),
          text(40, 210, 300, 17, QStringLiteral("Adresse IP : 82.224.10.20"), white),
          text(40, 240, 300, 17, QStringLiteral("Personnalisation DNS : Pas de personnalisation DNS"), white),
          text(40, 312, 300, 17, QStringLiteral("DSLAM : 75013-1"), white),
          text(40, 340, 300, 17, QStringLiteral("NRA : Paris Gobelins"), white),
          text(40, 368, 300, 17, QStringLiteral("Longueur de ligne : 1450 mètres"), white),
          text(40, 396, 300, 17, QStringLiteral("Affaiblissement : 21 dB"), white),
          edit(380, 40, 400, 380,
               QStringLiteral("Détails du DSLAM : débit montant, débit descendant, marge..."))}},
        {"activation",
         "suivi_activation_fond.png",
         {img("activation_close.png", 591, 5, 11, 11), img("activation_copier.png", 346, 322, 240, 22),
          img("rouge_1.png", 44, 75, 22, 22), img("bleu_2.png", 44, 105, 22, 22),
          img("gris_3.png", 44, 135, 22, 22), text(74, 75, 400, 22, QStringLiteral("Commande enregistrée")),
          text(74, 105, 400, 22, QStringLiteral("Dégroupage en cours")),
          text(74, 135, 400, 22, QStringLiteral("Envoi de la Freebox"))}},
        {"network",
         "infos_reseau.png",
         {img("infos_reseau_close.png", 539, 5, 11, 11),
          text(20, 70, 511, 93, QStringLiteral("Aucun incident en cours sur le réseau.")),
          text(20, 196, 511, 85, QStringLiteral("Nouvelles chaînes disponibles.")),
          text(20, 323, 511, 85, QStringLiteral("Mise à jour 1.2.3 de la Freebox."))}},
        {"invoices",
         "factures_fond.png",
         {img("factures_close.png", 415, 6, 11, 11),
          box(38, 76, 353, 159, QStringLiteral("Facture du 01/11/2026")),
          text(50, 290, 350, 17, QStringLiteral("Consommation de la ligne du 1 au 30 novembre")),
          text(50, 315, 330, 17, QStringLiteral("Vers les fixes en France : Pas de communication")),
          text(50, 340, 330, 17, QStringLiteral("Vers mobiles : 3.25 euros TTC")),
          text(50, 365, 330, 17, QStringLiteral("Vers l'international : Pas de communication")),
          text(50, 390, 330, 17, QStringLiteral("Vers numéros courts et spéciaux : 0.00 euros TTC")),
          text(50, 415, 330, 17, QStringLiteral("Total : 3.25 euros TTC")),
          text(50, 440, 200, 17, QStringLiteral("Voir le détail"), QColor(0, 0, 200)),
          edit(50, 490, 330, 60, QStringLiteral("Vos chaînes - Vos packs        Tarifs")),
          text(50, 560, 330, 17, QStringLiteral("Total : 5.99 euros"))}},
        {"mail",
         "email_fond.png",
         {img("email_quitter.png", 370, 6, 11, 11), img("email_ajouter.png", 18, 222, 70, 20),
          img("email_consulter.png", 96, 222, 70, 20), img("email_nouveau.png", 341, 218, 30, 28),
          box(24, 60, 341, 140, QStringLiteral("jean.dupont@free.fr"))}},
        {"addmail",
         "ajouter_email_fond.png",
         {text(30, 76, 130, 20, QStringLiteral("Adresse e-mail : ")), edit(165, 76, 210, 20),
          text(30, 110, 130, 20, QStringLiteral("Mot de passe : ")), edit(165, 110, 210, 20),
          img("ajouter_email_ajouter.png", 242, 190, 67, 18),
          img("ajouter_email_fermer.png", 320, 190, 67, 18)}},
        {"newmail",
         "new_email_fond.png",
         {text(30, 66, 130, 20, QStringLiteral("Adresse e-mail : ")), edit(165, 66, 210, 20),
          text(30, 96, 130, 20, QStringLiteral("Mot de passe : ")), edit(165, 96, 210, 20),
          text(30, 126, 130, 20, QStringLiteral("Confirmez :")), edit(165, 126, 210, 20),
          img("new_email_creer.png", 242, 192, 67, 18), img("new_email_fermer.png", 320, 192, 67, 18)}},
        {"notifier",
         "notificateur_email_fond.png",
         {img("notificateur_email_close.png", 164, 6, 11, 11),
          img("notificateur_browser_fond.png", 6, 29, 169, 81),
          text(10, 32, 160, 40, QStringLiteral("jean.dupont : 3 nouveaux messages"))}},
        {"telephony",
         "telephonie_fond.png",
         {img("telephonie_close.png", 582, 6, 11, 11),
          img("telephonie_save.png", 494, 606, 83, 22),
          edit(30, 70, 540, 175, QStringLiteral("Liste des messages pour le 0123456789")),
          text(40, 290, 200, 17, QStringLiteral("Restriction des appels sortants")),
          img("on.png", 252, 292, 13, 13),
          text(40, 310, 260, 17, QStringLiteral("code de verrouillage (de 4 à 32 chiffres) :")),
          edit(40, 330, 120, 17),
          text(320, 290, 200, 17, QStringLiteral("Transfert sur non réponse")),
          img("off.png", 532, 292, 13, 13),
          text(320, 310, 60, 17, QStringLiteral("numéro :")),
          edit(370, 310, 90, 17),
          text(320, 330, 180, 17, QStringLiteral("délai de non réponse (de 5 à 20 sec) :")),
          edit(504, 330, 20, 17),
          text(40, 370, 200, 17, QStringLiteral("Transfert sur occupation")),
          img("off.png", 252, 372, 13, 13),
          text(40, 430, 200, 17, QStringLiteral("Protection contre tous les renvois")),
          img("on.png", 252, 432, 13, 13),
          text(40, 470, 200, 17, QStringLiteral("Abonné absent")),
          img("off.png", 252, 472, 13, 13),
          text(40, 510, 200, 17, QStringLiteral("Restriction de présentation d'identité")),
          img("off.png", 252, 512, 13, 13)}},
        {"askpwd",
         "parental_askpwd_fond.png",
         {img("parental_askpwd_quitter.png", 354, 6, 11, 11),
          edit(140, 76, 200, 20),
          {Kind::Text, {140, 102, 200, 18}, QStringLiteral("Mot de passe incorrect !"), Qt::red},
          img("parental_askpwd_forget.png", 18, 176, 46, 34),
          img("parental_askpwd_ok.png", 160, 182, 95, 22),
          img("parental_askpwd_annuler.png", 263, 182, 95, 22)}},
        {"setpwd",
         "parental_setpwd_fond.png",
         {edit(150, 64, 190, 20), text(28, 92, 115, 20, QStringLiteral("Confirmez :")),
          edit(150, 92, 190, 20), text(28, 120, 115, 20, QStringLiteral("Pense-bête :")),
          edit(150, 120, 190, 20), img("parental_setpwd_fermer.png", 160, 182, 95, 22),
          img("parental_setpwd_annuler.png", 263, 182, 95, 22)}},
        {"parental",
         "parental_fond.png",
         {img("parental_quitter.png", 415, 6, 11, 11),
          box(20, 60, 393, 202, QStringLiteral("http://www.example.org/")),
          img("parental_effacer.png", 288, 280, 131, 22)}},
        {"rate",
         "debitfond.png",
         {img("debitclose.png", 388, 6, 11, 11), img("debitstart.png", 135, 186, 136, 22),
          text(165, 189, 100, 16, QStringLiteral("Effectuer le test")),
          text(22, 34, 363, 40,
               QStringLiteral("Avant de commencer le test, veillez à fermer toutes les "
                              "applications\nsusceptibles de générer du trafic.")),
          edit(26, 83, 353, 8), img("progressbar.png", 26, 83, 5, 8), img("progressbar.png", 31, 83, 5, 8),
          text(22, 98, 363, 36,
               QStringLiteral(
                   "Vitesse moyenne de téléchargement de votre connexion ADSL :\n(Test non effectué.)")),
          text(22, 138, 363, 30, QStringLiteral("Débit équivalent à l'offre Free ADSL 1024."))}},
        {"config",
         "configuration_main.png",
         {img("config_ok.png", 230, 238, 70, 20), img("config_cancel.png", 310, 238, 70, 20),
          text(35, 70, 150, 20, QStringLiteral("Votre identifiant :")), edit(190, 70, 170, 20),
          text(35, 100, 150, 20, QStringLiteral("Votre mot de passe :")), edit(190, 100, 170, 20)}},
        {"remote",
         "telecommande.png",
         {img("1.png", 24, 298, 33, 15),
          img("2.png", 63, 298, 33, 15),
          img("3.png", 102, 298, 32, 15),
          img("4.png", 24, 316, 33, 15),
          img("5.png", 63, 316, 33, 15),
          img("6.png", 102, 316, 32, 15),
          img("7.png", 24, 334, 33, 15),
          img("8.png", 63, 334, 33, 15),
          img("9.png", 102, 334, 32, 15),
          img("0.png", 63, 352, 33, 15),
          img("haut.png", 69, 205, 21, 19),
          img("bas.png", 69, 268, 21, 20),
          img("gauche.png", 38, 236, 19, 21),
          img("droite.png", 101, 236, 19, 20),
          img("tv_ok.png", 60, 227, 38, 38),
          img("tv_close.png", 124, 8, 21, 20),
          img("00-04.png", 17, 376, 38, 20),
          img("04-08.png", 60, 376, 38, 20),
          img("08-12.png", 103, 376, 38, 20),
          img("12-16.png", 17, 400, 38, 20),
          img("16-20.png", 60, 400, 38, 20),
          img("20-24.png", 103, 400, 38, 20),
          edit(17, 37, 124, 121, QStringLiteral("20:50 Film")),
          text(19, 176, 50, 18, QStringLiteral("007")),
          text(79, 176, 62, 18, QStringLiteral("20-24h"))}},
        {"menu",
         "menu_systray.png",
         {text(4, 2, 170, 21, QStringLiteral("       Factures")),
          text(4, 24, 170, 21, QStringLiteral("       E-mails")),
          text(4, 46, 170, 21, QStringLiteral("       Débit")),
          text(4, 68, 170, 21, QStringLiteral("       Ligne")),
          text(4, 90, 170, 21, QStringLiteral("       Contrôle")),
          text(4, 112, 170, 21, QStringLiteral("       Télévision")),
          text(4, 134, 170, 21, QStringLiteral("       Téléphonie")),
          text(4, 156, 170, 21, QStringLiteral("       Infos réseau")),
          text(4, 176, 170, 21, QStringLiteral("       Quitter"))}},
    };
}

// Draws one item over the window background at its rectangle, using the shared font and text
// helpers so the sample text matches the skin's own drawing.
void paintItem(QPainter& p, const QDir& skinDir, const Item& it)
{
    switch (it.kind) {
    case Kind::Image: {
        // A widget shows its image from its own origin, clipped to its size (tiled if larger).
        const QImage image(skinDir.filePath(it.what));
        // save and restore keep this clip from applying to the items drawn after it.
        p.save();
        p.setClipRect(it.rect);
        // Tiles start at the rectangle's origin: an image larger than the widget is cut at its
        // edge, and a smaller one repeats, as the widget itself would show it.
        p.drawTiledPixmap(it.rect, QPixmap::fromImage(image));
        p.restore();
        break;
    }
    case Kind::Text:
        // Left-aligned and vertically centred at 12 pixels regular, with word wrap, so long
        // messages wrap inside their boxes.
        paintText(p, it.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, it.what, font(12),
                  it.colour);
        break;
    case Kind::Edit:
    case Kind::Box:
        // The white field and grey frame mark where the program's own edit or list widget sits.
        p.fillRect(it.rect, Qt::white);
        p.setPen(QColor(0x80, 0x80, 0x80));
        // The half-pixel inset puts the 1-pixel frame on whole pixels inside the rectangle.
        p.drawRect(QRectF(it.rect).adjusted(0.5, 0.5, -0.5, -0.5));
        // paintText sets its own black pen, so the grey pen set above is only used for the frame.
        paintText(p, QRectF(it.rect).adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, it.what, font(12),
                  Qt::black);
        break;
    }
}

} // namespace

// Writes one PNG into outDir for each mock, named after the mock's file field.
int writePreviews(const QDir& skinDir, QDir outDir)
{
    // Creates the output directory itself, with any missing parents.
    outDir.mkpath(QStringLiteral("."));
    for (const Mock& m : mocks()) {
        QImage shot(skinDir.filePath(QLatin1String(m.background)));
        // Converted before painting: a PNG may load in an indexed format, which QPainter cannot
        // paint on, and this matches the format the skin images are drawn in.
        shot = shot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&shot);
        // Same antialiasing as the generated images, so items look as they will in the program.
        prepare(p);
        for (const Item& it : m.items)
            paintItem(p, skinDir, it);
        // Ends the painter before the save so that all drawing is finished on the image that is
        // written.
        p.end();
        shot.save(outDir.filePath(QLatin1String(m.file) + QStringLiteral(".png")));
    }
    // Always returns 0.
    return 0;
}

} // namespace skin
