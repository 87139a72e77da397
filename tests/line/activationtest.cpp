/*
 * Checks extractActivation, which pulls the step table out of a line activation follow-up page and
 * rewrites it, and activationCopyText, which reshapes the table's plain text for copying. Each
 * data row names a fixture, whether its marker is found, the step images expected in order, and
 * fragments the kept text must contain. A page with no table, a table cut short, or a missing
 * marker must all give empty text.
 */
#include "tst_line.h"

#include "line/activationpage.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Collects the src of every image, in page order. Only a double-quoted src placed right after
// "<img " is matched.
QStringList imageSources(const QString& html)
{
    static const QRegularExpression src(QStringLiteral("<img src=\"([^\"]*)\""));
    QStringList sources;
    for (const QRegularExpressionMatch& match : src.globalMatch(html))
        sources << match.captured(1);
    return sources;
}

} // namespace

void LineTest::activation_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("markerFound");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QStringList>("has");

    // Steps 4 to 7 of a line not yet that far along keep grey pictures.
    const QStringList grey = {"gris_4.png", "gris_5.png", "gris_6.png", "gris_7.png"};
    QTest::newRow("step 3 in progress")
        << "suivi_etape3.html" << true << QStringList{"rouge_1.png", "rouge_2.png", "bleu_3.png"} + grey
        << QStringList{"<b>Étape 3 : Commande du dégroupage</b> <font color=\"#CC0000\">en cours depuis le "
                       "08/11/2005<br>",
                       "<font color=\"#3366CC\">terminée le 02/11/2005<br>",
                       "<td class=\"texte\"><b>Étape 7 : Activation des services</b><br>La téléphonie"};
    QTest::newRow("marker in capitals, every step done")
        << "suivi_majuscules.html" << true
        << QStringList{"rouge_1.png", "rouge_2.png", "rouge_3.png", "rouge_4.png",
                       "rouge_5.png", "rouge_6.png", "rouge_7.png"}
        << QStringList{};
    // Image paths in other forms, such as /img/8_ok.gif, are kept unchanged alongside the numbered
    // step pictures.
    QTest::newRow("other image forms stay") << "suivi_autres_images.html" << true
                                            << QStringList{"rouge_1.png", "bleu_2.png", "gris_3.png"} + grey +
                                                   QStringList{"/img/8_ok.gif", "/images/2_ok.gif"}
                                            << QStringList{"Étape 8 : Portabilité du numéro"};
    QTest::newRow("no step table") << "suivi_sans_table.html" << true << QStringList{} << QStringList{};
    QTest::newRow("step table cut short") << "suivi_sans_fin.html" << true << QStringList{} << QStringList{};
    QTest::newRow("wrong password page") << "sanstel.html" << false << QStringList{} << QStringList{};
}

void LineTest::activation()
{
    QFETCH(QString, page);
    QFETCH(bool, markerFound);
    QFETCH(QStringList, images);
    QFETCH(QStringList, has);

    const ActivationPage result = extractActivation(fixture(page));
    QCOMPARE(result.markerFound, markerFound);
    // A table counts as found exactly when images are expected, so the image-less rows also assert
    // that no table was seen.
    QCOMPARE(result.tableFound, !images.isEmpty());
    QCOMPARE(imageSources(result.text), images);
    if (images.isEmpty()) {
        QVERIFY(result.text.isEmpty());
        return;
    }
    // The kept table is wrapped in a new opening preceded by <BR>. The grey background colour,
    // every closing font tag and the greeting text are all removed from it.
    QVERIFY(result.text.startsWith(QStringLiteral("<BR><table width=\"100%\" border=\"0\"")));
    QVERIFY(result.text.endsWith(QStringLiteral("</tr>\n</table>")));
    QVERIFY(!result.text.contains(QStringLiteral("#AFB4BC")));
    QVERIFY(!result.text.contains(QStringLiteral("</font>")));
    QVERIFY(!result.text.contains(QStringLiteral("Bonjour")));
    for (const QString& part : has)
        QVERIFY2(result.text.contains(part), qPrintable(part));
}

void LineTest::activationCopyText_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("expected");

    // Runs of empty lines shrink to "\n\r". For example, "a\r\n\r\nb\n\n\n\n\nc\r\nd" gives
    // "a\n\rb\n\rc\r\nd", and a single CRLF between lines stays. A lone empty line made of plain
    // line feeds is kept as it is.
    QTest::newRow("two empty lines") << "Étape 1\n\n\nÉtape 2"
                                     << "Étape 1\n\rÉtape 2";
    QTest::newRow("one empty line stays") << "Étape 1\n\nÉtape 2"
                                          << "Étape 1\n\nÉtape 2";
    QTest::newRow("mixed line ends") << "a\r\n\r\nb\n\n\n\n\nc\r\nd"
                                     << "a\n\rb\n\rc\r\nd";
    QTest::newRow("no line break") << "Inscription enregistrée"
                                   << "Inscription enregistrée";
    // The object replacement characters that stand for step pictures in plain text are dropped
    // before the line breaks are reshaped.
    QTest::newRow("step pictures left out") << QString(QChar::ObjectReplacementCharacter) + "Étape 1\n\n\n" +
                                                   QChar::ObjectReplacementCharacter + "Étape 2"
                                            << "Étape 1\n\rÉtape 2";
}

void LineTest::activationCopyText()
{
    QFETCH(QString, plain);
    QFETCH(QString, expected);
    QCOMPARE(::activationCopyText(plain), expected);
}
