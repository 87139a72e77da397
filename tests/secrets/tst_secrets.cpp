#include "base/passwordstore.h"
#include "base/scramble.h"
#include "base/settings.h"
#include "common/testsupport.h"
#include "mail/mailaccounts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {

const QString Plain = QStringLiteral("p€ss 'wo\"rd");
const QString MailKey = MailAccounts::key(QStringLiteral("bob"));

// What the keyring holds for a key, asked the way a user would; null when it holds nothing.
QString lookup(const QString& key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"),
                                               QStringLiteral("Tavlin"), QStringLiteral("user"), key});
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Every byte under the settings folder.
QByteArray settingsBytes()
{
    QByteArray all;
    QDirIterator it(QFileInfo(Settings::fileName()).absolutePath(), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// Neither the password nor its scrambled form, as a value or in the file's bytes.
void verifyNoTrace(const QString& plain)
{
    const QString scrambled = scramble(plain);
    QSettings settings;
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        QVERIFY2(value.toString() != plain && value.toString() != scrambled, qPrintable(key));
        // The form kept for scrambled texts with surrogates: their UTF-16 units, low byte first.
        QVERIFY2(value.toByteArray() !=
                     QByteArray(reinterpret_cast<const char*>(scrambled.utf16()), scrambled.size() * 2),
                 qPrintable(key));
    }
    settings.sync();
    const QByteArray bytes = settingsBytes();
    for (const QString& form : {plain, scrambled})
        QVERIFY2(!bytes.contains(form.left(3).toUtf8()), qPrintable(form));
}

void passwordKeys()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("account") << Settings::Key::AccountPassword;
    QTest::newRow("proxy") << Settings::Key::ProxyPassword;
    QTest::newRow("parental") << Settings::Key::ParentalPassword;
    QTest::newRow("mailbox") << MailKey;
}

const QStringList AllKeys{Settings::Key::AccountPassword, Settings::Key::ProxyPassword,
                          Settings::Key::ParentalPassword, MailKey};

// A settings file written with no keyring, kept by the run without one for the run with one.
QString oldFile()
{
    return QDir::home().filePath(QStringLiteral("written-without-keyring.conf"));
}

// False when the run without a keyring has not left its file.
bool restoreOldFile()
{
    QSettings().sync();
    QFile::remove(Settings::fileName());
    QDir().mkpath(QFileInfo(Settings::fileName()).absolutePath());
    return QFile::copy(oldFile(), Settings::fileName());
}

} // namespace

class KeyringTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(PasswordStore::available()); }
    void init()
    {
        TestEnvironment::clearSettings();
        for (const QString& key : AllKeys)
            PasswordStore::remove(key);
    }

    void saveAndRead_data() { passwordKeys(); }
    void saveAndRead()
    {
        QFETCH(QString, key);
        Settings::setPassword(key, Plain);
        QCOMPARE(Settings::password(key), Plain);
        QCOMPARE(lookup(key), Plain);
        verifyNoTrace(Plain);
    }

    void mailAccountKeepsItsPlace()
    {
        MailAccounts::store(QStringLiteral("bob"), Plain);
        MailAccounts::store(QStringLiteral("alice"), QStringLiteral("secret42"));
        QCOMPARE(MailAccounts::logins(), QStringList({"alice", "bob"}));
        QCOMPARE(Settings::string(MailKey), QStringLiteral(""));
        QCOMPARE(MailAccounts::password(QStringLiteral("alice")), QStringLiteral("secret42"));
        verifyNoTrace(QStringLiteral("secret42"));
    }

    // The checker thread asks the keyring while the GUI thread's loop keeps turning.
    void readFromAnotherThread()
    {
        Settings::setPassword(MailKey, Plain);
        QString seen;
        std::unique_ptr<QThread> thread(QThread::create([&seen] { seen = Settings::password(MailKey); }));
        thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 20000);
        QCOMPARE(seen, Plain);
    }

    void migration_data() { passwordKeys(); }
    void migration()
    {
        QFETCH(QString, key);
        QVERIFY(restoreOldFile());
        QCOMPARE(Settings::password(key), Plain);
        QVERIFY(lookup(key).isNull());
        PasswordStore::migrate();
        QCOMPARE(lookup(key), Plain);
        QCOMPARE(Settings::password(key), Plain);
        QCOMPARE(MailAccounts::logins(), QStringList{"bob"});
        verifyNoTrace(Plain);
    }

    void removalAndClearing()
    {
        MailAccounts::store(QStringLiteral("bob"), Plain);
        QCOMPARE(lookup(MailKey), Plain);
        MailAccounts::remove(QStringLiteral("bob"));
        QVERIFY(lookup(MailKey).isNull());
        QVERIFY(!Settings::contains(MailKey));

        Settings::setPassword(Settings::Key::ProxyPassword, Plain);
        Settings::setPassword(Settings::Key::ProxyPassword, QString());
        QVERIFY(lookup(Settings::Key::ProxyPassword).isNull());
        QCOMPARE(Settings::password(Settings::Key::ProxyPassword), QStringLiteral(""));
    }

    // Last: the keyring stays locked, and with no one to answer the unlock prompt every write
    // is refused.
    void refusedWriteKeepsTheFile()
    {
        QDBusMessage lock = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        lock << QVariant::fromValue(QList<QDBusObjectPath>{
            QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/aliases/default"))});
        QCOMPARE(QDBusConnection::sessionBus().call(lock).type(), QDBusMessage::ReplyMessage);

        Settings::setPassword(Settings::Key::AccountPassword, Plain);
        QVERIFY(!Settings::string(Settings::Key::AccountPassword).isEmpty());
        QCOMPARE(Settings::password(Settings::Key::AccountPassword), Plain);

        QVERIFY(restoreOldFile());
        PasswordStore::migrate();
        for (const QString& key : AllKeys) {
            QVERIFY2(!QSettings().value(key).toByteArray().isEmpty(), qPrintable(key));
            QCOMPARE(Settings::password(key), Plain);
        }
    }
};

// Run with no session bus: the file stays the store, exactly as before the keyring.
class NoKeyringTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!PasswordStore::available()); }
    void init() { TestEnvironment::clearSettings(); }

    void fileIsTheStore_data() { passwordKeys(); }
    void fileIsTheStore()
    {
        QFETCH(QString, key);
        const QString ascii = QStringLiteral("pass 'wo\"rd");
        Settings::setPassword(key, ascii);
        QCOMPARE(QSettings().value(key).toString(), scramble(ascii));
        Settings::setPassword(key, Plain);
        QCOMPARE(Settings::password(key), Plain);

        PasswordStore::migrate();
        QCOMPARE(Settings::password(key), Plain);
        Settings::remove(key);
        QVERIFY(!Settings::contains(key));
    }

    void writeFileForTheKeyringRun()
    {
        for (const QString& key : AllKeys)
            Settings::setPassword(key, Plain);
        QSettings().sync();
        QFile::remove(oldFile());
        QVERIFY(QFile::copy(Settings::fileName(), oldFile()));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestEnvironment environment;
    const bool without = argc > 1 && qstrcmp(argv[1], "--without-keyring") == 0;
    if (without) {
        NoKeyringTest test;
        return QTest::qExec(&test, argc - 1, argv + 1);
    }
    KeyringTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secrets.moc"
