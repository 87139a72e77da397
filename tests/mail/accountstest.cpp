/*
 * Checks the mail account store against the settings it writes. A stored password is kept
 * scrambled under the login's key and reads back as typed. Logins come back in order and can be
 * fetched by index, and removing the last account leaves the settings group with no keys. Each
 * test starts from settings cleared by init in tst_mail.cpp.
 */
#include "tst_mail.h"

#include "base/buildconstants.h"
#include "base/scramble.h"
#include "mail/mailaccounts.h"

#include <QSettings>
#include <QTest>

namespace {
} // namespace

void MailTest::accountRecord()
{
    // The tab inside the password must come back unchanged after going through scramble and
    // password().
    MailAccounts::store(QStringLiteral("jean"), QStringLiteral("abc\tdef"));
    const QString raw = QSettings().value(QStringLiteral("/Tavlin/MailAccounts/jean")).toString();
    QCOMPARE(raw, scramble(QStringLiteral("abc\tdef")));
    QVERIFY(raw != QStringLiteral("abc\tdef"));
    QCOMPARE(MailAccounts::password(QStringLiteral("jean")), QStringLiteral("abc\tdef"));
    QCOMPARE(MailAccounts::address(QStringLiteral("jean")), "jean" + Domain);

    // An unknown login still yields a set Password holding an empty but non-null string, not a
    // null one.
    const Settings::Password missing = MailAccounts::password(QStringLiteral("absent"));
    QVERIFY(missing && missing->isEmpty() && !missing->isNull());
    QVERIFY(!MailAccounts::exists(QStringLiteral("absent")));
}

void MailTest::loginAt_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("login");
    QTest::newRow("first") << 0 << "alice";
    QTest::newRow("last") << 2 << "carole";
    QTest::newRow("just past the end") << 3 << "";
    QTest::newRow("far past the end") << 5 << "";
}

void MailTest::loginAt()
{
    QFETCH(int, index);
    QFETCH(QString, login);
    for (const char* name : {"alice", "bernard", "carole"})
        MailAccounts::store(QString::fromLatin1(name), QStringLiteral("secret"));
    QCOMPARE(MailAccounts::logins(), (QStringList{"alice", "bernard", "carole"}));
    QCOMPARE(MailAccounts::loginAt(index), login);
}

void MailTest::removeLastAccount()
{
    MailAccounts::store(QStringLiteral("jean"), QStringLiteral("secret"));
    MailAccounts::remove(MailAccounts::loginOf(MailAccounts::address(QStringLiteral("jean"))));
    QVERIFY(MailAccounts::logins().isEmpty());
    QSettings settings;
    settings.beginGroup(QStringLiteral("/Tavlin/MailAccounts"));
    QVERIFY(settings.allKeys().isEmpty());
}
