/*
 * Provides shared fixture access and the entry point for the line tests; fixtures are read from
 * disk, while simulator pages come from the resource registered here.
 */
#include "tst_line.h"
#include "common/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>

QString LineTest::fixture(const QString& name)
{
    QFile file(fixturePath(QStringLiteral("line/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromLatin1(file.readAll());
}

QStringList LineTest::fixtureNames()
{
    return QDir(fixturePath(QStringLiteral("line"))).entryList({QStringLiteral("*.html")}, QDir::Files);
}

void LineTest::initTestCase()
{
    Q_INIT_RESOURCE(line);
    // This guards against an empty or misplaced fixture folder.
    QVERIFY2(fixtureNames().size() >= 10, qPrintable(fixturePath(QStringLiteral("line"))));
}

QTEST_GUILESS_MAIN(LineTest)

#include "moc_tst_line.cpp"
