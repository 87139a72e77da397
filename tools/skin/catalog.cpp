/*
 * Builds the list of skin images, each with its name, width and height in pixels and whether it
 * carries an alpha channel, from a text table parsed once on first use. The table's order is kept.
 * collectionFiles repeats the whole list for each scale, and the check compares the .qrc against
 * that list entry by entry, so moving a table line changes the order the .qrc must follow.
 * findEntry looks images up by name in the same list.
 */
#include "skin.h"

#include "paintkit.h"

namespace skin {

namespace {

// Transcribed from the collection's table ("Names, sizes in pixels, and the images that carry an
// alpha channel"), in its order; the two step images the collection lacks come last.
const char* const kTable[] = {
    "icon.png 16 16 a",
    "trayicon.png 16 16",
    "main_fond.png 338 273",
    "close.png 18 17",
    "tavlin_button.png 137 33",
    "mainabout.png 38 38",
    "maincaracs.png 68 67",
    "mainconfig.png 38 38",
    "maindebit.png 68 67",
    "mainfacture.png 68 67",
    "mainimp.png 68 67",
    "maininfos.png 63 63",
    "mainnews.png 38 38",
    "mainparental.png 63 63",
    "maintel.png 63 63",
    "maintv.png 63 63",
    "mini.png 18 17",
    "totray.png 18 17",
    "update.png 33 33",
    "updatepush.png 33 33",
    "debitclose.png 11 11",
    "debitfond.png 407 223",
    "debitstart.png 136 22",
    "progressbar.png 5 8",
    "caracclose.png 11 11",
    "caraccopie.png 240 22",
    "caracfond.png 806 475",
    "factures_fond.png 433 600",
    "about.png 400 267",
    "about_close.png 9 9",
    "infos_reseau.png 558 426",
    "infos_reseau_close.png 11 11",
    "factures_close.png 11 11",
    "activation_close.png 11 11",
    "activation_copier.png 240 22",
    "suivi_activation_fond.png 611 370",
    "parental_effacer.png 131 22",
    "parental_quitter.png 11 11",
    "parental_setpwd_annuler.png 95 22",
    "parental_setpwd_fermer.png 95 22",
    "parental_setpwd_fond.png 372 221",
    "parental_setpwd_quitter.png 11 11",
    "parental_askpwd_annuler.png 95 22",
    "parental_askpwd_fond.png 372 221",
    "parental_askpwd_ok.png 95 22",
    "parental_askpwd_quitter.png 11 11",
    "email_ajouter.png 70 20",
    "email_consulter.png 70 20",
    "email_fond.png 389 260",
    "email_quitter.png 11 11",
    "new_email_creer.png 67 18",
    "new_email_fermer.png 67 18",
    "new_email_fond.png 407 223",
    "alerte_fond.png 480 124",
    "alerte_ok.png 78 21",
    "ajouter_email_ajouter.png 67 18",
    "ajouter_email_fermer.png 67 18",
    "ajouter_email_fond.png 407 223",
    "telephonie_close.png 11 11",
    "email_nouveau.png 30 28",
    "telecommande.png 158 436 a",
    "parental_askpwd_forget.png 46 34",
    "config_cancel.png 70 20",
    "config_ok.png 70 20",
    "configuration_connection.png 411 267",
    "configuration_main.png 411 267",
    "configuration_options.png 411 267",
    "configuration_proxy.png 411 267",
    "telephonie_save.png 83 22",
    "bleu_1.png 22 22 a",
    "bleu_2.png 22 22 a",
    "bleu_3.png 22 22 a",
    "bleu_4.png 22 22 a",
    "bleu_5.png 22 22 a",
    "bleu_6.png 22 22 a",
    "gris_1.png 22 22 a",
    "gris_2.png 22 22 a",
    "gris_3.png 22 22 a",
    "gris_4.png 22 22 a",
    "gris_5.png 22 22 a",
    "gris_6.png 22 22 a",
    "gris_7.png 22 22 a",
    "rouge_1.png 22 22 a",
    "rouge_2.png 22 22 a",
    "rouge_3.png 22 22 a",
    "rouge_4.png 22 22 a",
    "rouge_5.png 22 22 a",
    "rouge_6.png 22 22 a",
    "input_fond.png 480 124",
    "menu_systray.png 183 197",
    "notificateur_email_fond.png 181 116",
    "notificateur_email_close.png 11 11",
    "parental_fond.png 433 315",
    "messages_fond.png 1 178",
    "fond_browser.png 1 226",
    "email_supprimer.png 125 31",
    "0.png 33 15",
    "1.png 33 15",
    "2.png 33 15",
    "3.png 32 15",
    "4.png 33 15",
    "5.png 33 15",
    "6.png 32 15",
    "7.png 33 15",
    "8.png 33 15",
    "9.png 32 15",
    "bas.png 21 20",
    "droite.png 19 20",
    "gauche.png 19 21",
    "haut.png 21 19",
    "tv_close.png 21 20",
    "tv_ok.png 38 38",
    "00-04.png 38 20",
    "04-08.png 38 20",
    "08-12.png 38 20",
    "12-16.png 38 20",
    "16-20.png 38 20",
    "20-24.png 38 20",
    "notificateur_browser_fond.png 169 81",
    "tv_edit_fond.png 1 100",
    "sous_menu_systray.png 183 1",
    "telephonie_fond.png 600 644",
    "off.png 13 13",
    "on.png 13 13",
    // The line history, which the original collection did not have.
    "historique_fond.png 760 520",
    "historique_close.png 11 11",
    "historique_ligne.png 130 22",
    "historique_ligne_actif.png 130 22",
    "historique_debit.png 130 22",
    "historique_debit_actif.png 130 22",
    "historique_mois.png 80 22",
    "historique_mois_actif.png 80 22",
    "historique_annee.png 80 22",
    "historique_annee_actif.png 80 22",
    "historique_tout.png 80 22",
    "historique_tout_actif.png 80 22",
    "historique_exporter.png 120 22",
    "carachistorique.png 100 22",
    // Not in the original collection, but the activation page can ask for them.
    "bleu_7.png 22 22 a",
    "rouge_7.png 22 22 a",
    // Nor the answers of the question dialog, drawn on the input dialog's picture.
    "input_oui.png 78 21",
    "input_non.png 78 21",
};

// Example: "icon.png 16 16 a" gives {icon.png, 16, 16, true}, and "trayicon.png 16 16" gives alpha
// false, because only the number of fields is tested.
QVector<Entry> buildCatalog()
{
    QVector<Entry> list;
    for (const char* line : kTable) {
        const QStringList f = QString::fromLatin1(line).split(QLatin1Char(' '));
        list.append({f.at(0), f.at(1).toInt(), f.at(2).toInt(), f.size() > 3});
    }
    return list;
}

} // namespace

const QVector<Entry>& catalog()
{
    // Built on the first call only, which C++ makes thread-safe, and kept for the whole run, so
    // references and pointers into it stay valid.
    static const QVector<Entry> list = buildCatalog();
    return list;
}

// Every name at the first scale comes before any name at the next, which is the exact order
// checkQrc requires of the .qrc.
QStringList collectionFiles()
{
    QStringList files;
    for (int scale : kScales)
        for (const Entry& e : catalog())
            files << scaledName(e.name, scale);
    return files;
}

// A linear search by exact name; it returns the first match, or nullptr for a name the catalog
// lacks.
const Entry* findEntry(const QString& name)
{
    for (const Entry& e : catalog()) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

} // namespace skin
