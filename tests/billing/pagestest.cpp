/*
 * Table-driven tests of the three page extractors: the invoice list, the telephone consumption
 * page and the television consumption page. Each _data function builds rows from fixture files,
 * which fixture() decodes as Latin-1, or from inline HTML. The matching test function then
 * compares every field the extractor returns. Invoice addresses are resolved against FixtureSite,
 * so expected addresses are built from the same base.
 */
#include "tst_billing.h"

#include "billing/billingpages.h"

#include <QTest>

namespace {

// Passed as the base to extractInvoiceList; a relative href in a fixture becomes an address under
// this site's /conso/ folder.
const QString FixtureSite = QStringLiteral("http://abonnes.example");
const QString Invoice = FixtureSite + QStringLiteral("/conso/facture.pl?mois=");

} // namespace

void BillingTest::invoiceList_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("labels");
    // label, address, label, address, ...: what each entry opens, in page order
    QTest::addColumn<QStringList>("opens");
    QTest::addColumn<QString>("phone"); // null: no telephone link
    // Same rule as phone: a null value means the extractor must report no television link.
    QTest::addColumn<QString>("tv");

    const QString feb = QStringLiteral("Facture de février 2006");
    const QString jan = QStringLiteral("Facture de janvier 2006");
    const QString dec = QStringLiteral("Facture de décembre 2005");

    // The January label appears twice with different addresses (200601r, then 200601), so labels
    // are compared as a list, duplicates and page order kept.
    QTest::newRow("entries and both links")
        << fixture("factures.html") << true << QStringList{feb, jan, jan, dec}
        << QStringList{feb, Invoice + "200602", jan, Invoice + "200601r",
                       jan, Invoice + "200601", dec, Invoice + "200512"}
        << "/conso/suivi_conso_tel.pl?login=jdupont&pass=x&ligne=1"
        << "/conso/suivi_conso_tv.pl?login=jdupont&pass=x";
    QTest::newRow("no consumption link")
        << fixture("factures_sans_conso.html") << true << QStringList{feb, jan}
        << QStringList{feb, Invoice + "200602", jan, Invoice + "200601"} << QString() << QString();
    // When the television link stands before the telephone one, only the telephone path is
    // reported and tvPath stays empty.
    QTest::newRow("television link before the telephone one")
        << fixture("factures_tv_avant.html") << true << QStringList{feb}
        << QStringList{feb, Invoice + "200602"} << "/conso/suivi_conso_tel.pl?login=jdupont" << QString();
    QTest::newRow("telephone link only")
        << fixture("factures_tel_seul.html") << true << QStringList{feb}
        << QStringList{feb, Invoice + "200602"} << "/conso/suivi_conso_tel.pl?login=jdupont" << QString();

    // Without the quote right before '>', the expected label is this piece minus its first
    // character, and the address is the whole piece under /conso/.
    const QString unquoted = QStringLiteral("facture.pl?mois=200602\" >") + feb;
    QTest::newRow("entry without quote before >")
        << fixture("factures_sans_guillemet.html") << true << QStringList{unquoted.mid(1), jan}
        << QStringList{unquoted.mid(1), FixtureSite + "/conso/" + unquoted, jan, Invoice + "200601"}
        << QString() << QString();

    // The last piece stays whole, so its label runs to the last "\">" of the cell, and the
    // links are still looked for in it.
    const QString lastPiece = "facture.pl?mois=200601\">" + jan +
                              "</a></li></ul>\n<a href=\"suivi_conso_tel.pl?login=jdupont\">Consommation</a>";
    // The expected address of the last entry runs up to this last "\">" of the unterminated piece.
    const qsizetype lastQuote = lastPiece.lastIndexOf("\">");
    QTest::newRow("list without its end")
        << fixture("factures_sans_fin.html") << true << QStringList{feb, "Consommation</a>"}
        << QStringList{feb, Invoice + "200602", "Consommation</a>",
                       FixtureSite + "/conso/" + lastPiece.left(lastQuote)}
        << "/conso/suivi_conso_tel.pl?login=jdupont" << QString();

    // Page text must not reach our request line as it stands.
    QTest::newRow("link with blanks and a line break")
        << "<td valign=\"top\"><ul><li> <a href=\"f.pl\">F</a></ul><a href=\"suivi_conso_tel.pl?login=a "
           "b\r\nX-Autre: é\">C</a></td>"
        << true << QStringList{"F"} << QStringList{"F", FixtureSite + "/conso/f.pl"}
        << "/conso/suivi_conso_tel.pl?login=a%20b%0D%0AX-Autre:%20%E9" << QString();
    // The marker alone is enough for markerFound; with no entry, both lists and both links stay
    // empty.
    QTest::newRow("marker but no entry") << "<td valign=\"top\"><ul><li> <a href=\"</td>" << true
                                         << QStringList() << QStringList() << QString() << QString();
    // A page without the marker reports markerFound false and nothing else.
    QTest::newRow("error page") << fixture("erreur_identifiant.html") << false << QStringList()
                                << QStringList() << QString() << QString();
    // A null page is handled like the error page.
    QTest::newRow("empty") << QString() << false << QStringList() << QStringList() << QString() << QString();
}

void BillingTest::invoiceList()
{
    QFETCH(QString, page);
    QFETCH(bool, found);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, opens);
    QFETCH(QString, phone);
    QFETCH(QString, tv);

    const InvoiceList list = extractInvoiceList(page, FixtureSite);
    QCOMPARE(list.markerFound, found);
    QCOMPARE(list.labels, labels);
    QStringList opened;
    // Each label is paired with the address at the same index; value(i) yields an empty string
    // when addresses is shorter, so a missing address shows as a mismatch rather than an
    // out-of-range access.
    for (int i = 0; i < list.labels.size(); ++i)
        opened << list.labels.at(i) << list.addresses.value(i);
    QCOMPARE(opened, opens);
    QCOMPARE(list.phonePath.value_or(QString()), phone);
    // Presence is compared apart from the text, so an empty path that is present differs from a
    // missing one.
    QCOMPARE(list.phonePath.has_value(), !phone.isNull());
    QCOMPARE(list.tvPath.value_or(QString()), tv);
    QCOMPARE(list.tvPath.has_value(), !tv.isNull());
}

void BillingTest::phoneConsumption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("title");
    // landlines, mobiles, international, short numbers, total
    QTest::addColumn<QStringList>("values");

    const QString title = QStringLiteral("Ligne 0145678912 du 01/02/2006 au 17/02/2006");
    const QString none = QStringLiteral("Pas de communication");
    // The amounts run from "0.35" (4 characters) to "123.40" (6 characters), covering every length
    // the extractor must cut.
    QTest::newRow("every category, amounts of 4 to 6 characters")
        << "conso_tel.html" << true << title
        << QStringList{"1.10 euros TTC", "3.20 euros TTC", "123.40 euros TTC", "0.35 euros TTC",
                       "12.50 euros TTC"};
    QTest::newRow("no call to landlines or abroad")
        << "conso_tel_sans_etranger.html" << true << title
        << QStringList{none, "3.20 euros TTC", none, "0.35 euros TTC", "3.55 euros TTC"};
    // Each category counts wherever the page lists it, the total first and landlines last.
    QTest::newRow("rows in another order")
        << "conso_tel_desordre.html" << true << title
        << QStringList{"0.00 euros TTC", "3.20 euros TTC", "1.00 euros TTC", "0.70 euros TTC",
                       "4.90 euros TTC"};
    // Without the amount's end marker, its first four characters.
    QTest::newRow("reply cut inside the total")
        << "conso_tel_coupee.html" << true << title
        << QStringList{none, "3.20 euros TTC", none, none, "12.5 euros TTC"};
    // Without the marker, the title and all five amounts are expected to be empty.
    QTest::newRow("expired session") << "conso_tel_expiree.html" << false << QString()
                                     << QStringList{QString(), QString(), QString(), QString(), QString()};
}

void BillingTest::phoneConsumption()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, title);
    QFETCH(QStringList, values);

    const PhoneConsumption phone = extractPhoneConsumption(fixture(name));
    QCOMPARE(phone.markerFound, found);
    QCOMPARE(phone.title, title);
    // The five fields are gathered in the column's order: landlines, mobiles, international, short
    // numbers, total.
    QCOMPARE((QStringList{phone.landlines, phone.mobiles, phone.international, phone.shortNumbers, phone.total}),
             values);
}

void BillingTest::tvConsumption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("scrollable");

    // The expected rowsHtml is these row strings joined with nothing in between, in page order.
    const QString bouquet =
        QStringLiteral("<tr><td>Bouquet Freebox TV</td><td align=\"right\">0.00&nbsp;euros</td></tr>");
    const QString cinema =
        QStringLiteral("<tr><td>Pack Cinéma</td><td align=\"right\">9.90&nbsp;euros</td></tr>");
    const QString decouverte =
        QStringLiteral("<tr><td>Canal Découverte</td><td align=\"right\">4.90&nbsp;euros</td></tr>");

    // "on" rows keep their first character; the promotion row above the marker is not read.
    QTest::newRow("three rows") << "conso_tv.html" << true << bouquet + cinema + decouverte
                                << "<tr><td width=\"70%\">Total de vos abonnements :</td>\n"
                                   "<td align=\"right\">17.30 euros</td></tr>\n"
                                << true;
    // With no total cell, the expected totalText is just "<tr>", and two rows are not scrollable.
    QTest::newRow("two rows, no total cell")
        << "conso_tv_deux.html" << true << cinema + decouverte << "<tr>" << false;
    QTest::newRow("not the television page")
        << "conso_tv_expiree.html" << false << QString() << QString() << false;
}

void BillingTest::tvConsumption()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, rows);
    QFETCH(QString, total);
    QFETCH(bool, scrollable);

    const TvConsumption tv = extractTvConsumption(fixture(name));
    QCOMPARE(tv.markerFound, found);
    QCOMPARE(tv.rowsHtml, rows);
    QCOMPARE(tv.totalText, total);
    // In this table only the three-row page is scrollable.
    QCOMPARE(tv.scrollable(), scrollable);
}
