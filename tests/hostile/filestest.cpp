#include "hostile.h"
#include "tst_hostile.h"

#include "base/settings.h"
#include "common/testsupport.h"
#include "mail/mailaccounts.h"
#include "mail/mailboxcreation.h"
#include "mail/webmailpage.h"

#include <QStandardPaths>

void HostileTest::mailAccountKey_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("storable");
    for (const Hostile::Value& value : Hostile::values())
        QTest::newRow(value.name) << value.text << !value.text.contains(QLatin1Char('/'));
}

// A mailbox login is one entry of the accounts group: listed, read back and removed as typed.
// One that would be a path to another group is refused by both dialogs that store one.
void HostileTest::mailAccountKey()
{
    QFETCH(QString, login);
    QFETCH(bool, storable);
    const QString password = QStringLiteral("secret1");
    const QString refusal = QStringLiteral("Un identifiant ne peut pas contenir le caractère \"/\".");
    QCOMPARE(MailAccounts::addRefusal(MailAccounts::address(login), password),
             storable ? QString() : refusal);
    QCOMPARE(MailboxCreation::refusal(login, password, password), storable ? QString() : refusal);
    if (!storable)
        return;

    MailAccounts::store(login, password);
    QCOMPARE(MailAccounts::logins(), QStringList{login});
    QVERIFY(MailAccounts::exists(login));
    QCOMPARE(MailAccounts::password(login), password);

    MailAccounts::remove(login);
    QCOMPARE(MailAccounts::logins(), QStringList());
    QCOMPARE(QSettings().allKeys(), QStringList());
}

void HostileTest::webmailFile_data()
{
    QTest::addColumn<QString>("login");
    for (const Hostile::Value& value : Hostile::values())
        QTest::newRow(value.name) << value.text;
}

// The fallback page is named by the temporary namer alone.
void HostileTest::webmailFile()
{
    QFETCH(QString, login);
    const QByteArray page = WebmailPage::build(WebmailPage::host(), login, login);
    QString name;
    {
        TemporaryPage file(page, 60000, nullptr);
        name = file.fileName();
        QVERIFY(!name.isEmpty());
        const QFileInfo info(name);
        QCOMPARE(info.canonicalPath(),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).canonicalPath());
        QVERIFY(info.fileName().startsWith(QLatin1String("Tavlin")));
        QFile written(name);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), page);
    }
    QVERIFY(!QFile::exists(name));
}
