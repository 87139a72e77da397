/*
 * Robustness tests for the line page extractors. Every prefix of each fixture page goes through
 * extractLineFeatures and extractActivation, and so do 3000 generated pages. wellFormed checks the
 * shape any result must have. consistentWithFull checks that a cut page never shows a value the
 * whole page lacks. Both tests also require the archive template to fill exactly when a telephone
 * number was found.
 */
#include "tst_line.h"

#include "line/activationpage.h"
#include "line/archive.h"
#include "line/featurespage.h"

#include <QRandomGenerator>
#include <QTest>

namespace {


// What holds for any page: labels keep their prefix, HTML parts are whole or absent.
bool wellFormed(const LineFeatures& f, const ActivationPage& a, QString* why)
{
    // Labels read from an empty page are the bare prefixes, so a found value of 0145678912 needs
    // the label prefix + "0145678912".
    const LineFeatures blank = extractLineFeatures(QString());
    for (int i = 0; i < 8; ++i) {
        const LineValue* v = values(f)[i];
        const QString prefix = values(blank)[i]->label;
        // Index 5 is the IP entry in values() order, and it may carry the whole noIp sentence
        // instead.
        const bool labelOk = v->label == prefix + v->value || (i == 5 && v->label == noIp);
        // A value that was not found must also be empty.
        if (!labelOk || (!v->found && !v->value.isEmpty()))
            return *why = QStringLiteral("label ") + v->label, false;
    }
    // An empty table is allowed; otherwise it must open with this exact tag and close with
    // </table>, never cut mid-element.
    if (!f.tableHtml.isEmpty() &&
        !(f.tableHtml.startsWith(QStringLiteral("<table border=0 cellspacing=0 cellpadding=-1>")) &&
          f.tableHtml.endsWith(QStringLiteral("</table>"))))
        return *why = QStringLiteral("table ") + f.tableHtml, false;
    if ((f.notice == NoticeKind::None) != f.noticeLabel.isEmpty())
        return *why = QStringLiteral("notice ") + f.noticeLabel, false;
    if (!a.text.isEmpty() && !(a.text.startsWith(QStringLiteral("<BR><table width=\"100%\"")) &&
                               a.text.endsWith(QStringLiteral("</table>"))))
        return *why = QStringLiteral("activation ") + a.text, false;
    return true;
}

// A cut page shows a value whole, shortened (fixed-length values) or not at all; never something else.
bool consistentWithFull(const LineFeatures& cut, const LineFeatures& full, QString* why)
{
    for (int i = 0; i < 8; ++i) {
        const LineValue* c = values(cut)[i];
        const LineValue* w = values(full)[i];
        // The check compares by prefix, so a fixed-length value cut short, such as the first
        // digits of a number, passes, and an empty cut value always passes.
        if (!c->value.isEmpty() && !w->value.startsWith(c->value))
            return *why = QStringLiteral("value ") + c->value + QStringLiteral(" vs ") + w->value, false;
    }
    // The table and the notice are all or nothing: once present, they must match the full page
    // exactly.
    if (!cut.tableHtml.isEmpty() && cut.tableHtml != full.tableHtml)
        return *why = QStringLiteral("table"), false;
    if (!cut.noticeLabel.isEmpty() && cut.noticeLabel != full.noticeLabel)
        return *why = QStringLiteral("notice ") + cut.noticeLabel, false;
    return true;
}

// Page-like noise: markers, end markers and scraps of text in random order.
QString randomPage(QRandomGenerator& random)
{
    static const QStringList pieces = {
        "phonique <font color=\"#CC0000\"><b>",
        "offre  <font color=\"#CC0000\"><b><font color=\"#CC0000\">",
        "actuellement en offre  <font color=\"#CC0000\"><b><font color=\"#CC0000\">",
        "NRA (<font color=\"#CC0000\"><strong>1</strong></font>) : <b>",
        "Longueur : <b>",
        "Affaiblissement (<strong><font color=\"#CC0000\">2</font></strong>) : <b>",
        "Votre adresse IP/masque est<b> ",
        "personalisation DNS <b>",
        "<=> <b>",
        "phone Freebox est le <b>",
        "<table border=0 cellspacing=0 cellpadding=1>",
        "<table width=\"100%\"",
        "</table>",
        "<tr>",
        "</b>",
        "<b>",
        "</font>",
        "/",
        "DSLAM",
        "Freebox",
        "Sagem dégroupé",
        "Dégroupage de la zone",
        "(votre ligne sera dégroupée",
        "votre inscription",
        "/img/3_do.gif",
        "<font color=\"#AFB4BC\">",
        "<td>Interleaved profile required for G-DMT lite</td>\n\t<td colspan=2 align=right>",
        "cellpadding=0",
        "\n",
        "\r",
        "0145678912",
    };
    QString page;
    // Each of up to 39 fragments has a one-in-three chance of being 0 to 11 random code points
    // below 256; otherwise it is one of the pieces above.
    const int count = random.bounded(40);
    for (int i = 0; i < count; ++i) {
        if (random.bounded(3) == 0) {
            for (int n = random.bounded(12); n > 0; --n)
                page += QChar(random.bounded(256));
        } else {
            page += pieces[random.bounded(pieces.size())];
        }
    }
    return page;
}

} // namespace

void LineTest::truncatedFixtures()
{
    for (const QString& name : fixtureNames()) {
        const QString page = fixture(name);
        const LineFeatures full = extractLineFeatures(page);
        const QString fullActivation = extractActivation(page).text;
        // n runs to page.size() inclusive, so both the empty page and the whole page are tried;
        // the work grows with the square of the page length.
        for (qsizetype n = 0; n <= page.size(); ++n) {
            const QString cut = page.left(n);
            const LineFeatures f = extractLineFeatures(cut);
            const ActivationPage a = extractActivation(cut);
            QString why;
            QVERIFY2(wellFormed(f, a, &why),
                     qPrintable(QStringLiteral("%1 at %2: %3").arg(name).arg(n).arg(why)));
            QVERIFY2(consistentWithFull(f, full, &why),
                     qPrintable(QStringLiteral("%1 at %2: %3").arg(name).arg(n).arg(why)));
            // Activation text is either empty or exactly the full page's text.
            QVERIFY2(a.text.isEmpty() || a.text == fullActivation, qPrintable(name));
            QCOMPARE(fillArchiveTemplate(cut, allPlaceholders, QDate(2027, 1, 1)).has_value(),
                     f.telephoneFound);
        }
    }
}

void LineTest::randomPages()
{
    // The fixed seed draws the same 3000 pages on every run, so a failure can be reproduced.
    QRandomGenerator random(20051205);
    for (int i = 0; i < 3000; ++i) {
        QString page;
        // Every fourth page is 0 to 3999 random code points below 256; the rest are page-like
        // noise that reaches the marker-handling paths.
        if (i % 4 == 0) {
            page = QString(random.bounded(4000), QChar());
            for (QChar& c : page)
                c = QChar(random.bounded(256));
        } else {
            page = randomPage(random);
        }
        const LineFeatures f = extractLineFeatures(page);
        const ActivationPage a = extractActivation(page);
        QString why;
        QVERIFY2(wellFormed(f, a, &why), qPrintable(why));
        QCOMPARE(fillArchiveTemplate(page, allPlaceholders, QDate(2027, 1, 1)).has_value(), f.telephoneFound);
        // The copy text must begin with the summary, and the activation copy text is never longer
        // than its page.
        QVERIFY(::featuresCopyText(f.summary, page).startsWith(f.summary));
        QVERIFY(::activationCopyText(page).size() <= page.size());
    }
}
