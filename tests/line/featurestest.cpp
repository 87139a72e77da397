/*
 * Checks extractLineFeatures, which reads a line features page into eight labelled values, a
 * summary of CRLF-ended lines, a layout, a DSLAM label, a rewritten DSLAM table and a notice for
 * lines not yet unbundled. It also checks featuresCopyText, which puts the summary in front of the
 * table's plain text. Each data row gives a fixture with its expected labels, the names of hidden
 * values, the whole summary, and fragments the table must hold or lack. The value list returned by
 * values() is walked in the order of valueNames, so both must stay aligned.
 */
#include "tst_line.h"

#include "line/featurespage.h"

#include <QTest>

namespace {

// Notices are wrapped in this tag and closed with </font>.
const QString redFont = QStringLiteral("<font color='red'>");

// Every line, the last included, ends in CRLF; an empty list gives an empty string.
QString lines(const QStringList& summaryLines)
{
    QString text;
    for (const QString& line : summaryLines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Same order as values(f). The hidden column names values whose shown flag must be false.
const QStringList valueNames = {
    QStringLiteral("telephone"),   QStringLiteral("offer"), QStringLiteral("nra"), QStringLiteral("length"),
    QStringLiteral("attenuation"), QStringLiteral("ip"),    QStringLiteral("dns"), QStringLiteral("freebox")};

// The display rewrite of the DSLAM table, common to every details row.
const QString rowsTable = QStringLiteral("<table border=0 cellspacing=0 cellpadding=-1><tr><td>Etat");

} // namespace

void LineTest::features_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<FeaturesLayout>("layout");
    QTest::addColumn<QString>("dslam");
    QTest::addColumn<QStringList>("tableHas");
    QTest::addColumn<QStringList>("tableLacks");
    QTest::addColumn<NoticeKind>("notice");
    QTest::addColumn<QString>("noticeLabel");

    // In these rows Details always comes with a named DSLAM and a non-empty table, and Narrow with
    // a bare "DSLAM : " and no table.
    const auto D = FeaturesLayout::Details;
    const auto N = FeaturesLayout::Narrow;
    const QString fb = QStringLiteral("Freebox dégroupée");
    // The unbundled fixtures share every value; they differ in their DSLAM tables.
    const QStringList unbundledLabels = QStringList{"Ligne téléphonique : 0145678912",
                                                    "Offre : " + fb,
                                                    "NRA : BOB75",
                                                    "Longueur de ligne : 1850 mètres",
                                                    "Affaiblissement : 24.5 dB",
                                                    "Adresse IP : 82.67.145.12/32",
                                                    "Personnalisation DNS : dupont.hd.free.fr",
                                                    "Téléphone Freebox : 0950123456"};
    // Summary lines carry their own wording, such as "Raccordé en offre" and "Longueur", which
    // differs from the value labels.
    const QString unbundledSummary =
        lines({"Ligne téléphonique : 0145678912", "Raccordé en offre : " + fb, "NRA : BOB75",
               "Longueur : 1850 mètres", "Affaiblissement : 24.5 dB", "Adresse IP : 82.67.145.12/32",
               "Personnalisation DNS : dupont.hd.free.fr", "Numéro de téléphone Freebox : 0950123456"});

    // In the page, each G-DMT lite caption ends in "</td>\n\t<td colspan=2". The rewrite moves the
    // colspan onto the caption cell, so that separator never survives.
    QTest::newRow("unbundled, G-DMT rows merged, DNS first form")
        << "degroupe.html" << unbundledLabels << QStringList{} << unbundledSummary << D
        << "DSLAM : bob75-1-3 (Paris 14e)"
        << QStringList{rowsTable,
                       "<tr><td colspan=2>Requested bitrate too high for G-DMT lite</td><td "
                       "align=right>non</td>",
                       "<tr><td colspan=2>Interleaved profile required for G-DMT lite</td><td "
                       "align=right>non</td>",
                       "lite</td><td align=right>non</td></tr>\n</table>"}
        << QStringList{"cellpadding=0", "cellpadding=1", "caption", "DSLAM", "lite</td>\n\t<td"}
        << NoticeKind::None << "";

    // When the cells are separated by a blank instead of a line feed and tab, they are not merged
    // and the colspan stays on the value cell.
    QTest::newRow("G-DMT cells separated by a blank stay")
        << "gdmt_blanc.html" << unbundledLabels << QStringList{} << unbundledSummary << D
        << "DSLAM : bob75-1-3"
        << QStringList{rowsTable,
                       "<tr><td>Requested bitrate too high for G-DMT lite</td> <td colspan=2 "
                       "align=right>non</td>",
                       "<tr><td>Interleaved profile required for G-DMT lite</td> <td colspan=2 "
                       "align=right>non</td>"}
        << QStringList{"<td colspan=2>Requested", "<td colspan=2>Interleaved"} << NoticeKind::None << "";

    // An empty Freebox number is hidden and left out of the summary, but its label still keeps the
    // prefix.
    QTest::newRow("Sagem unbundled without Freebox number: table searched from 23")
        << "sansfreebox.html" << QStringList{"Ligne téléphonique : 0298765432",
                                             "Offre : Sagem dégroupé",
                                             "NRA : QMP29",
                                             "Longueur de ligne : 3120 mètres",
                                             "Affaiblissement : 41.0 dB",
                                             "Adresse IP : 82.230.17.201/32",
                                             "Personnalisation DNS : kerbrat.hd.free.fr",
                                             "Téléphone Freebox : "}
        << QStringList{"freebox"}
        << lines({"Ligne téléphonique : 0298765432", "Raccordé en offre : Sagem dégroupé", "NRA : QMP29",
                  "Longueur : 3120 mètres", "Affaiblissement : 41.0 dB", "Adresse IP : 82.230.17.201/32",
                  "Personnalisation DNS : kerbrat.hd.free.fr"})
        << D << "DSLAM : qmp29-2-1" << QStringList{rowsTable, "<td align=right>4512</td>"}
        << QStringList{"cellpadding=0"} << NoticeKind::None << "";

    // A line not unbundled gets the narrow layout, no table, and the zone notice in red.
    QTest::newRow("not unbundled: zone notice")
        << "nondegroupe.html"
        << QStringList{"Ligne téléphonique : 0387654321",
                       "Offre : ADSL 2048k non dégroupé",
                       "NRA : MTZ57",
                       "Longueur de ligne : 2740 mètres",
                       "Affaiblissement : 36.5 dB",
                       "Adresse IP : 83.152.6.77/32",
                       "Personnalisation DNS : muller.hd.free.fr",
                       "Téléphone Freebox : "}
        << QStringList{"freebox"}
        << lines({"Ligne téléphonique : 0387654321", "Raccordé en offre : ADSL 2048k non dégroupé",
                  "NRA : MTZ57", "Longueur : 2740 mètres", "Affaiblissement : 36.5 dB",
                  "Adresse IP : 83.152.6.77/32", "Personnalisation DNS : muller.hd.free.fr"})
        << N << "DSLAM : " << QStringList{} << QStringList{} << NoticeKind::Zone
        << redFont + "Dégroupage de la zone : le central qui dessert votre ligne n'est pas encore dégroupé "
                     "par Free.</font>";

    // A future unbundling date yields a dated notice, shown without bold.
    QTest::newRow("unbundling to come: dated notice without bold")
        << "futurdegroupe.html" << QStringList{"Ligne téléphonique : 0556781234",
                                               "Offre : ADSL Max",
                                               "NRA : BDX33",
                                               "Longueur de ligne : 1420 mètres",
                                               "Affaiblissement : 19.0 dB",
                                               "Adresse IP : 88.168.44.9/32",
                                               "Personnalisation DNS : garcia.hd.free.fr",
                                               "Téléphone Freebox : "}
        << QStringList{"freebox"}
        << lines({"Ligne téléphonique : 0556781234", "Raccordé en offre : ADSL Max", "NRA : BDX33",
                  "Longueur : 1420 mètres", "Affaiblissement : 19.0 dB", "Adresse IP : 88.168.44.9/32",
                  "Personnalisation DNS : garcia.hd.free.fr"})
        << N << "DSLAM : " << QStringList{} << QStringList{} << NoticeKind::Future
        << redFont + "(votre ligne sera dégroupée à partir du 15 mars 2006)</font>";

    QTest::newRow("short address, one-digit mask")
        << "ip_courte.html"
        << QStringList{"Ligne téléphonique : 0299887766",
                       "Offre : " + fb,
                       "NRA : RNS35",
                       "Longueur de ligne : 760 mètres",
                       "Affaiblissement : 11.0 dB",
                       "Adresse IP : 88.1.2.3/8",
                       "Personnalisation DNS : le-gall.hd.free.fr",
                       "Téléphone Freebox : 0955678901"}
        << QStringList{}
        << lines({"Ligne téléphonique : 0299887766", "Raccordé en offre : " + fb, "NRA : RNS35",
                  "Longueur : 760 mètres", "Affaiblissement : 11.0 dB", "Adresse IP : 88.1.2.3/8",
                  "Personnalisation DNS : le-gall.hd.free.fr", "Numéro de téléphone Freebox : 0955678901"})
        << D << "DSLAM : rns35-1-1" << QStringList{rowsTable} << QStringList{} << NoticeKind::None << "";

    // Without a fixed IP, the address is labelled with noIp, and the summary has no address line
    // at all.
    QTest::newRow("no fixed IP: DNS after the first <=>, first form not searched")
        << "sansip.html"
        << QStringList{"Ligne téléphonique : 0478123456",
                       "Offre : " + fb,
                       "NRA : LYO69",
                       "Longueur de ligne : 980 mètres",
                       "Affaiblissement : 14.5 dB",
                       noIp,
                       "Personnalisation DNS : 88-160-4-21.dsl.free.fr",
                       "Téléphone Freebox : 0951234567"}
        << QStringList{}
        << lines({"Ligne téléphonique : 0478123456", "Raccordé en offre : " + fb, "NRA : LYO69",
                  "Longueur : 980 mètres", "Affaiblissement : 14.5 dB",
                  "Personnalisation DNS : 88-160-4-21.dsl.free.fr",
                  "Numéro de téléphone Freebox : 0951234567"})
        << D << "DSLAM : lyo69-3-7" << QStringList{rowsTable} << QStringList{} << NoticeKind::None << "";

    // With no DNS value, both DNS and the Freebox number are hidden, and the summary stops after
    // the address.
    QTest::newRow("no DNS: the Freebox number is not searched")
        << "sansdns.html"
        << QStringList{"Ligne téléphonique : 0320456789",
                       "Offre : " + fb,
                       "NRA : LIL59",
                       "Longueur de ligne : 2210 mètres",
                       "Affaiblissement : 30.0 dB",
                       "Adresse IP : 82.238.90.14/32",
                       "Personnalisation DNS : ",
                       "Téléphone Freebox : "}
        << QStringList{"dns", "freebox"}
        << lines({"Ligne téléphonique : 0320456789", "Raccordé en offre : " + fb, "NRA : LIL59",
                  "Longueur : 2210 mètres", "Affaiblissement : 30.0 dB", "Adresse IP : 82.238.90.14/32"})
        << D << "DSLAM : lil59-1-2" << QStringList{rowsTable} << QStringList{} << NoticeKind::None << "";

    QTest::newRow("Sagem unbundled in other letter case: narrow")
        << "sagem_casse.html" << QStringList{"Ligne téléphonique : 0240112233",
                                             "Offre : SAGEM Dégroupé",
                                             "NRA : NTE44",
                                             "Longueur de ligne : 1675 mètres",
                                             "Affaiblissement : 22.0 dB",
                                             "Adresse IP : 82.246.3.150/32",
                                             "Personnalisation DNS : leroux.hd.free.fr",
                                             "Téléphone Freebox : "}
        << QStringList{"freebox"}
        << lines({"Ligne téléphonique : 0240112233", "Raccordé en offre : SAGEM Dégroupé", "NRA : NTE44",
                  "Longueur : 1675 mètres", "Affaiblissement : 22.0 dB", "Adresse IP : 82.246.3.150/32",
                  "Personnalisation DNS : leroux.hd.free.fr"})
        << N << "DSLAM : " << QStringList{} << QStringList{} << NoticeKind::None << "";

    // The offer sentence in capitals is not recognised. The offer label is left bare yet still
    // counts as shown, while the summary drops its line.
    QTest::newRow("offer sentence in capitals: no offer, narrow")
        << "majuscules.html"
        << QStringList{"Ligne téléphonique : 0493445566",
                       "Offre : ",
                       "NRA : NCE06",
                       "Longueur de ligne : 1330 mètres",
                       "Affaiblissement : 18.5 dB",
                       "Adresse IP : 82.251.77.123/32",
                       "Personnalisation DNS : rossi.hd.free.fr",
                       "Téléphone Freebox : 0953456789"}
        << QStringList{}
        << lines({"Ligne téléphonique : 0493445566", "NRA : NCE06", "Longueur : 1330 mètres",
                  "Affaiblissement : 18.5 dB", "Adresse IP : 82.251.77.123/32",
                  "Personnalisation DNS : rossi.hd.free.fr", "Numéro de téléphone Freebox : 0953456789"})
        << N << "DSLAM : " << QStringList{} << QStringList{} << NoticeKind::None << "";

    // Only the telephone line reaches the summary. Every other label keeps its bare prefix, and
    // only DNS and the Freebox number are hidden.
    QTest::newRow("page cut inside the offer: prefixes only")
        << "tronque.html"
        << QStringList{"Ligne téléphonique : 0145678912",
                       "Offre : ",
                       "NRA : ",
                       "Longueur de ligne : ",
                       "Affaiblissement : ",
                       noIp,
                       "Personnalisation DNS : ",
                       "Téléphone Freebox : "}
        << QStringList{"dns", "freebox"} << lines({"Ligne téléphonique : 0145678912"}) << N
        << "DSLAM : " << QStringList{} << QStringList{} << NoticeKind::None << "";
}

void LineTest::features()
{
    QFETCH(QString, page);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, hidden);
    QFETCH(QString, summary);
    QFETCH(FeaturesLayout, layout);
    QFETCH(QString, dslam);
    QFETCH(QStringList, tableHas);
    QFETCH(QStringList, tableLacks);
    QFETCH(NoticeKind, notice);
    QFETCH(QString, noticeLabel);

    const LineFeatures f = extractLineFeatures(fixture(page));
    QVERIFY(f.telephoneFound);
    const QList<const LineValue*> v = values(f);
    // The loop runs over values(f), so each row's labels list must have at least as many entries.
    for (int i = 0; i < v.size(); ++i) {
        QCOMPARE(v[i]->label, labels[i]);
        QCOMPARE(v[i]->shown, !hidden.contains(valueNames[i]));
    }
    QCOMPARE(f.summary, summary);
    QCOMPARE(f.layout, layout);
    QCOMPARE(f.dslamLabel, dslam);
    // The DSLAM is counted as found exactly when its label holds more than the bare prefix.
    QCOMPARE(f.dslamFound, dslam != QStringLiteral("DSLAM : "));
    QCOMPARE(f.tableHtml.isEmpty(), tableHas.isEmpty());
    for (const QString& part : tableHas)
        QVERIFY2(f.tableHtml.contains(part), qPrintable(part));
    for (const QString& part : tableLacks)
        QVERIFY2(!f.tableHtml.contains(part), qPrintable(part));
    QCOMPARE(f.notice, notice);
    QCOMPARE(f.noticeLabel, noticeLabel);
}

void LineTest::featuresWrongPage()
{
    const LineFeatures f = extractLineFeatures(fixture(QStringLiteral("sanstel.html")));
    QVERIFY(!f.telephoneFound);
    QVERIFY(f.summary.isEmpty());
    // An empty page also finds no telephone.
    QVERIFY(!extractLineFeatures(QString()).telephoneFound);
}

void LineTest::featuresCopyText_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("expected");

    // A line feed right before a digit becomes a space, so "descendant\n8128" joins into
    // "descendant 8128". In "kbit/s\n\n6.5" only the second line feed turns into a space. The
    // summary is put in front unchanged.
    QTest::newRow("cell values join their caption")
        << "NRA : BOB75\r\n"
        << "Débit ATM descendant\n8128\nkbit/s\n\n6.5\ndB"
        << "NRA : BOB75\r\nDébit ATM descendant 8128\nkbit/s\n 6.5\ndB";
    QTest::newRow("summary left as it is") << "Longueur : 1850 mètres\r\n"
                                           << "8128\nkbit/s"
                                           << "Longueur : 1850 mètres\r\n8128\nkbit/s";
    QTest::newRow("narrow layout: summary alone") << "Ligne téléphonique : 0145678912\r\n"
                                                  << ""
                                                  << "Ligne téléphonique : 0145678912\r\n";
    // Line feeds before letters stay. "b\r\n1" becomes "b\r 1", because only the line feed right
    // before the digit changes.
    QTest::newRow("line feed before a letter stays") << ""
                                                     << "a\nb\r\n1"
                                                     << "a\nb\r 1";
}

void LineTest::featuresCopyText()
{
    QFETCH(QString, summary);
    QFETCH(QString, plain);
    QFETCH(QString, expected);
    QCOMPARE(::featuresCopyText(summary, plain), expected);
}
