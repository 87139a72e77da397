#include "app/mainformimpl.h"
#include "base/scramble.h"
#include "base/settings.h"
#include "base/settingsnotifier.h"
#include "common/testsupport.h"
#include "config/configurationformimpl.h"
#include "mail/mailaccounts.h"
#include "net/rawserver.h"
#include "parental/parentalaskpwdformimpl.h"
#include "tlsfront.h"
#include "widgets/mybutton.h"
#include "widgets/windowopener.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include <signal.h>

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

// Reads every password again, as a new start does.
bool reloadSecrets()
{
    Settings::loadSecrets();
    return QTest::qWaitFor([] { return Settings::secretsLoaded(); }, 20000);
}

bool keyringIdle()
{
    return QTest::qWaitFor([] { return !Settings::secretsPending(); }, 20000);
}

void clearKeyring()
{
    QProcess::execute(QStringLiteral("secret-tool"),
                      {QStringLiteral("clear"), QStringLiteral("server"), QStringLiteral("Tavlin")});
}

// Holds the private keyring daemon of this test's session bus still, as a busy or hung keyring
// would be, for as long as it lives.
class PausedKeyring
{
public:
    PausedKeyring()
    {
        m_pid =
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.secrets"));
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGSTOP);
    }
    ~PausedKeyring() { resume(); }
    bool paused() const { return m_pid > 0; }
    void resume()
    {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGCONT);
        m_pid = 0;
    }

private:
    uint m_pid = 0;
};

} // namespace

class KeyringTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(reloadSecrets());
        QVERIFY(Settings::usesKeyring());
        MainFormImpl::setUpdateCheckDelay(0);
    }
    void init()
    {
        TestEnvironment::clearSettings();
        clearKeyring();
        QVERIFY(reloadSecrets());
    }

    void saveAndRead_data() { passwordKeys(); }
    void saveAndRead()
    {
        QFETCH(QString, key);
        Settings::setPassword(key, Plain);
        QCOMPARE(Settings::password(key), Plain);
        QVERIFY(keyringIdle());
        QCOMPARE(lookup(key), Plain);
        verifyNoTrace(Plain);
        QVERIFY(reloadSecrets());
        QCOMPARE(Settings::password(key), Plain);
    }

    void mailAccountKeepsItsPlace()
    {
        MailAccounts::store(QStringLiteral("bob"), Plain);
        MailAccounts::store(QStringLiteral("alice"), QStringLiteral("secret42"));
        QCOMPARE(MailAccounts::logins(), QStringList({"alice", "bob"}));
        QVERIFY(keyringIdle());
        QCOMPARE(Settings::string(MailKey), QStringLiteral(""));
        verifyNoTrace(QStringLiteral("secret42"));
        QVERIFY(reloadSecrets());
        QCOMPARE(MailAccounts::password(QStringLiteral("alice")), QStringLiteral("secret42"));
        const QList<MailboxCredentials> handedIn = MailAccounts::credentials();
        QCOMPARE(handedIn.size(), 2);
        QCOMPARE(handedIn[1].login, QStringLiteral("bob"));
        QCOMPARE(handedIn[1].password, Plain);
        QVERIFY(handedIn[1].known);
    }

    void migration_data() { passwordKeys(); }
    void migration()
    {
        QFETCH(QString, key);
        QVERIFY(restoreOldFile());
        QVERIFY(lookup(key).isNull());
        QVERIFY(reloadSecrets());
        QCOMPARE(Settings::password(key), Plain);
        QVERIFY(keyringIdle());
        QCOMPARE(lookup(key), Plain);
        QCOMPARE(MailAccounts::logins(), QStringList{"bob"});
        verifyNoTrace(Plain);
        QVERIFY(reloadSecrets());
        QCOMPARE(Settings::password(key), Plain);
    }

    void removalAndClearing()
    {
        MailAccounts::store(QStringLiteral("bob"), Plain);
        QVERIFY(keyringIdle());
        QCOMPARE(lookup(MailKey), Plain);
        MailAccounts::remove(QStringLiteral("bob"));
        QTRY_VERIFY_WITH_TIMEOUT(lookup(MailKey).isNull(), 20000);
        QVERIFY(!Settings::contains(MailKey));

        Settings::setPassword(Settings::Key::ProxyPassword, Plain);
        Settings::setPassword(Settings::Key::ProxyPassword, QString());
        QVERIFY(keyringIdle());
        QTRY_VERIFY_WITH_TIMEOUT(lookup(Settings::Key::ProxyPassword).isNull(), 20000);
        QCOMPARE(Settings::password(Settings::Key::ProxyPassword), QStringLiteral(""));
        QVERIFY(reloadSecrets());
        QCOMPARE(Settings::password(Settings::Key::ProxyPassword), QStringLiteral(""));
    }

    // The parent's password lives in the keyring only: the main window must still ask for it,
    // never offer to set a new one.
    void parentalPasswordInKeyringIsAsked()
    {
        Settings::setPassword(Settings::Key::ParentalPassword, Plain);
        QVERIFY(keyringIdle());
        QVERIFY(reloadSecrets());
        QVERIFY(!Settings::contains(Settings::Key::ParentalPassword));
        ModalRecorder modals;
        MainFormImpl mainWindow;
        mainWindow.showParentalControl();
        QCOMPARE(modals.texts, QStringList());
        const QList<ParentalAskPwdFormImpl*> asks{WindowOpener::instance<ParentalAskPwdFormImpl>()};
        QVERIFY(asks[0]);
        asks[0]->reject();
        QCOMPARE(lookup(Settings::Key::ParentalPassword), Plain);
    }

    // A keyring that does not answer: nothing waits for it, and a password it has not given
    // back is never taken for an empty one, nor overwritten by one.
    void stalledKeyring()
    {
        for (const QString& key : {Settings::Key::AccountPassword, Settings::Key::ParentalPassword, MailKey})
            Settings::setPassword(key, Plain);
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        // The account check that follows a save goes nowhere.
        TestEnvironment::useLoopbackProxy(1);
        QVERIFY(keyringIdle());

        PausedKeyring paused;
        QVERIFY(paused.paused());
        Settings::loadSecrets();
        QVERIFY(!Settings::passwordKnown(Settings::Key::AccountPassword));
        QVERIFY(Settings::password(Settings::Key::AccountPassword).isNull());
        QVERIFY(Settings::hasPassword(Settings::Key::ParentalPassword));
        QCOMPARE(MailAccounts::credentials().size(), 1);
        QVERIFY(!MailAccounts::credentials().constFirst().known);

        ModalRecorder modals;
        MainFormImpl mainWindow;
        mainWindow.showParentalControl();
        const QList<ParentalAskPwdFormImpl*> asks{WindowOpener::instance<ParentalAskPwdFormImpl>()};
        QVERIFY(asks[0]);
        // An empty field matches no password, known or not.
        ui<QLineEdit>(asks[0], "mpPasswordText")->clear();
        QVERIFY(QMetaObject::invokeMethod(ui<MyButton>(asks[0], "mpAcceptButton"), "clicked"));
        QVERIFY(ui<QLabel>(asks[0], "mpErrorLabel")->isVisibleTo(asks[0]));
        QVERIFY(modals.texts.isEmpty());
        asks[0]->reject();

        QPointer<ConfigurationFormImpl> dialog = new ConfigurationFormImpl;
        auto* password = ui<QLineEdit>(dialog->mainPage(), "mpPasswordText");
        QVERIFY(password->text().isEmpty());
        dialog->saveSettings();
        QVERIFY(!Settings::passwordKnown(Settings::Key::AccountPassword));

        paused.resume();
        QTRY_VERIFY_WITH_TIMEOUT(Settings::secretsLoaded(), 20000);
        QCOMPARE(Settings::password(Settings::Key::AccountPassword), Plain);
        QCOMPARE(lookup(Settings::Key::AccountPassword), Plain);
        if (dialog)
            QCOMPARE(password->text(), Plain);
        delete dialog;
    }

    // The update check at start goes through an authenticating proxy with the password the
    // keyring gives back, however long the keyring takes, never with an empty one.
    void updateCheckWaitsForTheProxyPassword()
    {
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        Settings::setValue(Settings::Key::ProxyLogin, QStringLiteral("relais"));
        Settings::setPassword(Settings::Key::ProxyPassword, Plain);
        QVERIFY(keyringIdle());
        RawServer site;
        site.addReply("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n9.9");
        TlsFront proxy(site.port(), TlsFront::serverConfiguration(TestEnvironment::tlsFile("server.pem"),
                                                                  TestEnvironment::tlsFile("server.key")));
        QVERIFY(proxy.listen());
        proxy.setRequiredAuthorization("Basic " + (QStringLiteral("relais:") + Plain).toUtf8().toBase64());
        TestEnvironment::useProxyAt(proxy.port());

        PausedKeyring paused;
        QVERIFY(paused.paused());
        Settings::loadSecrets();
        MainFormImpl mainWindow;
        mainWindow.show();
        QTest::qWait(300);
        QVERIFY(site.requests.isEmpty());
        QVERIFY(proxy.connects().isEmpty());
        paused.resume();
        QTRY_VERIFY_WITH_TIMEOUT(ui<MyButton>(mainWindow, "mpUpdateButton")->isVisible(), 20000);
        QCOMPARE(site.requests.size(), 1);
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
        QCOMPARE(Settings::password(Settings::Key::AccountPassword), Plain);
        QVERIFY(keyringIdle());
        QVERIFY(!Settings::string(Settings::Key::AccountPassword).isEmpty());
        QCOMPARE(Settings::password(Settings::Key::AccountPassword), Plain);

        QVERIFY(restoreOldFile());
        QVERIFY(reloadSecrets());
        QVERIFY(keyringIdle());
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
    void initTestCase()
    {
        QVERIFY(reloadSecrets());
        QVERIFY(!Settings::usesKeyring());
    }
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
        QVERIFY(!Settings::secretsPending());

        QVERIFY(reloadSecrets());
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
