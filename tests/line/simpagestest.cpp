/*
 * Checks the extractors against the simulator's bundled pages, one row per scenario login. The
 * features page must show every mandatory value, plus the IP, Freebox number, layout, notice and
 * DSLAM table that the row expects. The activation page must list the row's step images in order.
 * Pages come from the compiled-in resource that LineTest::initTestCase registers.
 */
#include "tst_line.h"

#include "line/activationpage.h"
#include "line/featurespage.h"

#include <QFile>
#include <QTest>

namespace {

QString resourcePage(const QString& path, const QString& login)
{
    // The resource path joins the request path and the login: "/suivi/suivi.pl" with "demo" gives
    // ":/pages/subscriber/suivi/suivi.pl/demo.html".
    QFile file(QStringLiteral(":/pages/subscriber") + path + QLatin1Char('/') + login +
               QStringLiteral(".html"));
    // A missing page yields an empty string, which then fails the telephoneFound or markerFound
    // check instead of aborting.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Bytes are decoded as Latin-1, like the fixtures.
    return QString::fromLatin1(file.readAll());
}

} // namespace

// Every scenario login answers on both line pages, and each page shows what its scenario promises.
void LineTest::simulatorPages_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<FeaturesLayout>("layout");
    QTest::addColumn<NoticeKind>("notice");
    QTest::addColumn<bool>("fixedIp");
    QTest::addColumn<bool>("freeboxNumber");
    QTest::addColumn<QString>("tableHas");
    QTest::addColumn<QStringList>("steps");

    const auto D = FeaturesLayout::Details;
    const auto N = FeaturesLayout::Narrow;
    QTest::newRow("demo") << "demo" << D << NoticeKind::None << true << true
                          << "<td colspan=2>Requested bitrate too high for G-DMT lite</td><td align=right>"
                          << QStringList{"rouge_1.png", "rouge_2.png", "bleu_3.png", "gris_4.png",
                                         "gris_5.png",  "gris_6.png",  "gris_7.png"};
    // An empty tableHas means the scenario expects no DSLAM table at all.
    QTest::newRow("nondegroupe") << "nondegroupe" << N << NoticeKind::Zone << true << false << ""
                                 << QStringList{"rouge_1.png", "bleu_2.png", "gris_3.png", "gris_4.png",
                                                "gris_5.png",  "gris_6.png", "gris_7.png"};
    QTest::newRow("futurdegroupe") << "futurdegroupe" << N << NoticeKind::Future << true << false << ""
                                   << QStringList{"rouge_1.png", "rouge_2.png", "rouge_3.png", "bleu_4.png",
                                                  "gris_5.png",  "gris_6.png",  "gris_7.png"};
    QTest::newRow("sansip") << "sansip" << D << NoticeKind::None << false << true
                            << "<td align=right>6144</td>"
                            << QStringList{"rouge_1.png", "rouge_2.png", "rouge_3.png", "rouge_4.png",
                                           "rouge_5.png", "rouge_6.png", "bleu_7.png"};
    QTest::newRow("sansfreebox") << "sansfreebox" << D << NoticeKind::None << true << false
                                 << "<td>Requested bitrate too high for G-DMT lite</td> <td colspan=2"
                                 << QStringList{"rouge_1.png", "rouge_2.png", "rouge_3.png", "rouge_4.png",
                                                "rouge_5.png", "rouge_6.png", "rouge_7.png"};
}

void LineTest::simulatorPages()
{
    QFETCH(QString, login);
    QFETCH(FeaturesLayout, layout);
    QFETCH(NoticeKind, notice);
    QFETCH(bool, fixedIp);
    QFETCH(bool, freeboxNumber);
    QFETCH(QString, tableHas);
    QFETCH(QStringList, steps);

    const LineFeatures f =
        extractLineFeatures(resourcePage(QStringLiteral("/suivi/suivi_techgrrr.pl"), login));
    QVERIFY(f.telephoneFound);
    // These are the six values every scenario has; the IP and the Freebox number vary by row and
    // are compared below.
    for (const LineValue* v : {&f.telephone, &f.offer, &f.nra, &f.length, &f.attenuation, &f.dns})
        QVERIFY2(v->found, qPrintable(v->label));
    QCOMPARE(f.ip.found, fixedIp);
    QCOMPARE(f.freeboxNumber.found, freeboxNumber);
    QCOMPARE(f.layout, layout);
    QCOMPARE(f.notice, notice);
    // Only the Details layout reports a DSLAM.
    QCOMPARE(f.dslamFound, layout == FeaturesLayout::Details);
    QVERIFY2(f.tableHtml.contains(tableHas), qPrintable(f.tableHtml));
    // contains("") is always true, so this second check is what ties an empty tableHas to an empty
    // table.
    QCOMPARE(f.tableHtml.isEmpty(), tableHas.isEmpty());

    const ActivationPage a = extractActivation(resourcePage(QStringLiteral("/suivi/suivi.pl"), login));
    QVERIFY(a.markerFound);
    int at = 0;
    for (const QString& image : steps) {
        // Each search starts where the previous image was found, so the step images must appear in
        // the listed order.
        at = a.text.indexOf(QStringLiteral("src=\"") + image, at);
        QVERIFY2(at >= 0, qPrintable(image));
    }
    // No "/img/" path may remain in the activation text.
    QVERIFY(!a.text.contains(QStringLiteral("/img/")));
}
