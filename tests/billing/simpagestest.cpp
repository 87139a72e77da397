#include "tst_billing.h"

#include "base/buildconstants.h"
#include "billing/billingpages.h"
#include "siteroutes.h"

#include <QSet>
#include <QTest>

namespace {

// What the simulator answers for a path and query of the subscriber site.
QString simPage(const QString& pathAndQuery)
{
    const SimTarget target = resolveTarget(pathAndQuery.toLatin1(), TAVLIN_SUBSCRIBER_HOST);
    const SimResponse response = answer(target, "1.0");
    return response.status == 200 ? QString::fromLatin1(response.body) : QString();
}

// An amount as shown, in cents; a category without calls counts for nothing.
int cents(const QString& shown)
{
    if (shown == QLatin1String("Pas de communication"))
        return 0;
    bool ok = false;
    const double euros = QString(shown).remove(QStringLiteral(" euros TTC")).toDouble(&ok);
    return ok ? qRound(euros * 100) : -1;
}

QString invoicePage(const QString& login, const QString& password)
{
    return simPage("/conso/liste-factures.pl?login=" + login + "&pass=" + password);
}

} // namespace

// Each demo login's invoice list, and the consumption pages it links to, show what the
// scenario promises.
void BillingTest::simulatorPages_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("invoices");
    QTest::addColumn<bool>("sharedLabel");
    QTest::addColumn<QString>("international"); // null: no telephone link
    QTest::addColumn<int>("tvRows");            // -1: no television link

    QTest::newRow("demo") << "demo" << 6 << true << "123.40 euros TTC" << 4;
    QTest::newRow("nondegroupe") << "nondegroupe" << 3 << false << "Pas de communication" << -1;
    QTest::newRow("futurdegroupe") << "futurdegroupe" << 2 << false << QString() << -1;
    QTest::newRow("sansip") << "sansip" << 3 << false << "0.00 euros TTC" << 1;
}

void BillingTest::simulatorPages()
{
    QFETCH(QString, login);
    QFETCH(int, invoices);
    QFETCH(bool, sharedLabel);
    QFETCH(QString, international);
    QFETCH(int, tvRows);

    const InvoiceList list = extractInvoiceList(invoicePage(login, "freebox"), SiteBase);
    QVERIFY(list.markerFound);
    QCOMPARE(list.labels.size(), invoices);
    QCOMPARE(QSet<QString>(list.labels.begin(), list.labels.end()).size() < invoices, sharedLabel);
    // Every entry opens an invoice of its own, even under a label another one bears.
    QCOMPARE(list.addresses.size(), invoices);
    QCOMPARE(QSet<QString>(list.addresses.begin(), list.addresses.end()).size(), invoices);
    for (int i = 0; i < invoices; ++i) {
        QVERIFY2(list.labels.at(i).startsWith(QStringLiteral("Facture d")), qPrintable(list.labels.at(i)));
        QVERIFY(list.addresses.at(i).startsWith(SiteBase + "/conso/facture.pl?login=" + login));
    }

    QCOMPARE(list.phonePath.has_value(), !international.isNull());
    if (list.phonePath) {
        const PhoneConsumption phone = extractPhoneConsumption(simPage(*list.phonePath));
        QVERIFY(phone.markerFound);
        QVERIFY2(phone.title.startsWith(QLatin1Char('0')) && !phone.title.contains(QLatin1Char('<')),
                 qPrintable(phone.title));
        QCOMPARE(phone.international, international);
        for (const QString& value : {phone.landlines, phone.mobiles, phone.shortNumbers, phone.total})
            QVERIFY2(value.endsWith(QStringLiteral(" euros TTC")), qPrintable(value));
        // The lines shown add up to the total shown.
        int sum = 0;
        for (const QString& value : {phone.landlines, phone.mobiles, phone.international, phone.shortNumbers})
            sum += cents(value);
        QCOMPARE(sum, cents(phone.total));
    }

    QCOMPARE(list.tvPath.has_value(), tvRows >= 0);
    if (list.tvPath) {
        const TvConsumption tv = extractTvConsumption(simPage(*list.tvPath));
        QVERIFY(tv.markerFound);
        QCOMPARE(tv.rowCount, tvRows);
        QVERIFY2(!tv.rowsHtml.contains(QLatin1String("&euro;")), qPrintable(tv.rowsHtml));
        QVERIFY2(tv.totalText.contains(QLatin1String(" euros</td>")), qPrintable(tv.totalText));
    }

    // A wrong password gets the provider's error page, which is not an invoice list.
    QVERIFY(!invoicePage(login, "freebox2").isEmpty());
    QVERIFY(!extractInvoiceList(invoicePage(login, "freebox2"), SiteBase).markerFound);
}

// The browser, pointed at the simulator, gets the invoice the list links to.
void BillingTest::simulatorInvoiceDocument()
{
    const InvoiceList list = extractInvoiceList(invoicePage("demo", "freebox"), SiteBase);
    const QString address = list.addresses.value(0);
    QVERIFY(address.startsWith(SiteBase));
    const QString invoice = simPage(address.mid(SiteBase.size()));
    QVERIFY2(invoice.contains(QStringLiteral("période 2006/02")), qPrintable(invoice));

    QString wrong = address;
    wrong.replace(QStringLiteral("pass=freebox"), QStringLiteral("pass=x"));
    QVERIFY(!simPage(wrong.mid(SiteBase.size())).contains(QStringLiteral("période")));
}
