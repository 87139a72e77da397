/*
 * Runs every Hostile value through the mail account and webmail code. mailAccountKey works out
 * from the text alone whether a login is storable. It checks that the three refusal functions
 * agree, then stores, reads back and removes storable logins, expecting no settings left.
 * webmailFile builds a page with the value as login and checks the temporary file's folder, name
 * prefix, content and removal.
 */
#include "hostile.h"
#include "tst_hostile.h"

#include "base/settings.h"
#include "common/testsupport.h"
#include "mail/mailaccounts.h"
#include "mail/mailboxcreation.h"
#include "mail/webmailpage.h"

#include <QStandardPaths>
#include <algorithm>

void HostileTest::mailAccountKey_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("storable");
    // Storable means non-blank after trimming, with no '/', no '@' and no whitespace anywhere. "a
    // b" and "../../x" are refused, while "café" is stored.
    for (const Hostile::Value& value : Hostile::values())
        QTest::newRow(value.name) << value.text
                                  << (!value.text.trimmed().isEmpty() &&
                                      !value.text.contains(QLatin1Char('/')) &&
                                      !value.text.contains(QLatin1Char('@')) &&
                                      std::none_of(value.text.begin(), value.text.end(),
                                                   [](QChar c) { return c.isSpace(); }));
}

// A mailbox login is one entry of the accounts group: listed, read back and removed as typed.
// One that cannot be a mailbox name (a path to another group, blanks, "@") is refused by both
// dialogs that store one, naming the field.
void HostileTest::mailAccountKey()
{
    QFETCH(QString, login);
    QFETCH(bool, storable);
    const QString password = QStringLiteral("secret1");
    const QString refusal = MailAccounts::loginRefusal(login);
    QCOMPARE(refusal.isEmpty(), storable);
    QVERIFY(storable || refusal.contains(QStringLiteral("« Adresse e-mail »")));
    // Adding loginOf(login) plus the domain suffix must give the same verdict as refusing that
    // login part alone.
    QCOMPARE(MailAccounts::addRefusal(MailAccounts::loginOf(login) + MailAccounts::domainSuffix(), password),
             MailAccounts::loginRefusal(MailAccounts::loginOf(login)));
    QCOMPARE(MailboxCreation::refusal(login, password, password), refusal);
    if (!storable)
        return;

    MailAccounts::store(login, password);
    QCOMPARE(MailAccounts::logins(), QStringList{login});
    QVERIFY(MailAccounts::exists(login));
    QCOMPARE(MailAccounts::password(login), password);

    MailAccounts::remove(login);
    QCOMPARE(MailAccounts::logins(), QStringList());
    // Removal must leave no keys, not even an empty group.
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
    const QByteArray page = WebmailPage::build(WebmailPage::origin(), login, login);
    QString name;
    {
        // The file exists only inside this scope; once TemporaryPage is destroyed, it must be
        // gone.
        TemporaryPage file(page, 60000, nullptr);
        name = file.fileName();
        QVERIFY(!name.isEmpty());
        const QFileInfo info(name);
        QCOMPARE(info.canonicalPath(), QDir(TemporaryPage::folder()).canonicalPath());
        QVERIFY(info.fileName().startsWith(QLatin1String("webmail-")));
        QFile written(name);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), page);
    }
    QVERIFY(!QFile::exists(name));
}
