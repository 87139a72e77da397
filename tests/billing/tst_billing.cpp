/*
 * Supplies fixture loading, the web resource registration and the entry point of the billing test
 * run.
 */
#include "tst_billing.h"

#include "common/testsupport.h"
#include "common/fixtures.h"

#include <QFile>

QString BillingTest::fixture(const QString& name)
{
    QFile file(fixturePath(QStringLiteral("billing/") + name));
    // A missing fixture aborts the whole run rather than failing one row.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromLatin1(file.readAll());
}

void BillingTest::initTestCase()
{
    Q_INIT_RESOURCE(web);
}

TAVLIN_TEST_MAIN(BillingTest)

#include "moc_tst_billing.cpp"
