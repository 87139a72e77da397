#include "app/mainformimpl.h"
#include "base/scramble.h"
#include "billing/invoicesformimpl.h"
#include "base/settings.h"
#include "base/settingsnotifier.h"
#include "common/testsupport.h"
#include "config/configurationformimpl.h"
#include "line/activationformimpl.h"
#include "line/featuresformimpl.h"
#include "mail/mailaccounts.h"
#include "net/rawserver.h"
#include "net/accountpage.h"
#include "net/webrequest.h"
#include "parental/parentalaskpwdformimpl.h"
#include "telephony/telephonyformimpl.h"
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
#include <QTimer>

#include <signal.h>

namespace {

const QString Plain = QStringLiteral("p€ss 'wo\"rd");
const QString MailKey = MailAccounts::key(QStringLiteral("bob"));

// What the keyring holds for a key of a settings folder (this test's by default), asked the way
// a user would; null when it holds nothing.
QString lookup(const QString& key, const QString& service = Settings::keyringService())
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"), service,
                                               QStringLiteral("user"), key});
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
                      {QStringLiteral("clear"), QStringLiteral("server"), Settings::keyringService()});
}

// Stores an entry as the program of another settings folder would have.
bool storeEntry(const QString& service, const QString& key, const QString& text)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("store"), QStringLiteral("--label"), key, QStringLiteral("server"), service,
                QStringLiteral("user"), key, QStringLiteral("type"), QStringLiteral("plaintext")});
    tool.write(text.toUtf8());
    tool.closeWriteChannel();
    return tool.waitForFinished(20000) && tool.exitCode() == 0;
}

// Every entry of a service with its secret, attributes and dates, as the keyring lists them,
// in a steady order. The listing's order and its schema line (told from the second listing
// on) are the keyring's own doing, not the entries'.
QByteArrayList entriesOf(const QString& service)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"), service});
    if (!tool.waitForFinished(20000))
        return {};
    QByteArrayList entries;
    for (const QByteArray& line : (tool.readAllStandardOutput() + tool.readAllStandardError()).split('\n')) {
        if (line.startsWith('['))
            entries.append(QByteArray());
        if (!entries.isEmpty() && !line.startsWith("schema = "))
            entries.last() += line + '\n';
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The windows that send the account with their first request, opened (and, for the
// configuration dialog, saved) as a user would.
void accountWindows()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("keepsOpen");
    QTest::newRow("features") << QStringLiteral("features") << false;
    QTest::newRow("activation") << QStringLiteral("activation") << false;
    QTest::newRow("invoices") << QStringLiteral("invoices") << false;
    QTest::newRow("telephony") << QStringLiteral("telephony") << false;
    QTest::newRow("configuration") << QStringLiteral("configuration") << true;
}

// A window that may delete itself once closed, deleted at the end of the test otherwise.
class OpenWindow
{
public:
    explicit OpenWindow(const QString& name)
    {
        if (name == QLatin1String("features"))
            m_window = new FeaturesFormImpl;
        else if (name == QLatin1String("activation"))
            m_window = new ActivationFormImpl;
        else if (name == QLatin1String("invoices"))
            m_window = new InvoicesFormImpl;
        else if (name == QLatin1String("telephony"))
            m_window = new TelephonyFormImpl;
        else
            m_window = new ConfigurationFormImpl;
        m_window->show();
        if (auto* dialog = qobject_cast<ConfigurationFormImpl*>(m_window.data()))
            dialog->saveSettings();
    }
    ~OpenWindow() { delete m_window; }
    QWidget* get() const { return m_window; }
    QWidget* operator->() const { return m_window; }
    // Shown, or gone: a window the program deleted sends nothing.
    bool isVisible() const { return m_window && m_window->isVisible(); }
    bool idle() const
    {
        QCoreApplication::processEvents(); // a closed window's deferred deletion may run here
        return !m_window || transfersIdle(m_window);
    }

private:
    QPointer<QWidget> m_window;
};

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

    // A keyring held still for 5 s at start: each window waits under the wait cursor, sends
    // nothing meanwhile, and then asks with the stored password, never an empty one.
    void windowsWaitForThePausedKeyring_data() { accountWindows(); }
    void windowsWaitForThePausedKeyring()
    {
        QFETCH(QString, window);
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        Settings::setPassword(Settings::Key::AccountPassword, Plain);
        QVERIFY(keyringIdle());
        RawServer site;
        TestEnvironment::useLoopbackProxy(site.port());

        PausedKeyring paused;
        QVERIFY(paused.paused());
        Settings::loadSecrets();
        ModalRecorder modals;
        const OpenWindow shown(window);
        qsizetype sentWhilePaused = -1;
        bool waitCursor = false;
        QTimer::singleShot(5000, this, [&] {
            sentWhilePaused = site.requests.size();
            waitCursor = QApplication::overrideCursor() &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            paused.resume();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!site.requests.isEmpty(), 30000);
        QCOMPARE(sentWhilePaused, 0);
        QVERIFY(waitCursor);
        const QByteArray pass = "pass=" + encodeQueryValue(Plain).toLatin1();
        QVERIFY2(site.requests.constFirst().contains(pass + ' ') || site.requests.constFirst().contains(pass + '&'),
                 site.requests.constFirst().constData());
        QCOMPARE(modals.texts, QStringList());
        QVERIFY(shown.isVisible());
        QCOMPARE(lookup(Settings::Key::AccountPassword), Plain);
    }

    // A keyring that never answers: after 10 s the window says so and closes (the
    // configuration dialog keeps its fields), and an answer that comes after that sends nothing.
    void silentKeyringSendsNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("keepsOpen");
        QTest::newRow("features") << QStringLiteral("features") << false;
        QTest::newRow("configuration") << QStringLiteral("configuration") << true;
    }
    void silentKeyringSendsNothing()
    {
        QFETCH(QString, window);
        QFETCH(bool, keepsOpen);
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        Settings::setPassword(Settings::Key::AccountPassword, Plain);
        QVERIFY(keyringIdle());
        RawServer site;
        TestEnvironment::useLoopbackProxy(site.port());

        PausedKeyring paused;
        QVERIFY(paused.paused());
        Settings::loadSecrets();
        ModalRecorder modals;
        const OpenWindow shown(window);
        QTRY_COMPARE_WITH_TIMEOUT(modals.texts, QStringList{keyringSilentText()}, 30000);
        QCOMPARE(shown.isVisible(), keepsOpen);
        QVERIFY(!QApplication::overrideCursor());
        if (keepsOpen) {
            auto* password = ui<QLineEdit>(static_cast<ConfigurationFormImpl*>(shown.get())->mainPage(),
                                           "mpPasswordText");
            QCOMPARE(password->placeholderText(), ConfigurationFormImpl::unreadPasswordNote());
        }

        paused.resume();
        QTRY_VERIFY_WITH_TIMEOUT(Settings::secretsLoaded(), 30000);
        QVERIFY(shown.idle());
        QVERIFY(site.requests.isEmpty());
        QCOMPARE(modals.texts.size(), 1);
    }

    // The keyring answers, with a failure: the window says which, and sends nothing. Here the
    // file records the account's password in the keyring, which no longer holds it.
    void keyringFailureIsSaid()
    {
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        Settings::setPassword(Settings::Key::AccountPassword, Plain);
        QVERIFY(keyringIdle());
        clearKeyring();
        QVERIFY(reloadSecrets());
        QVERIFY(!Settings::passwordKnown(Settings::Key::AccountPassword));
        const QString failure = Settings::passwordFailure(Settings::Key::AccountPassword);
        QVERIFY2(failure.contains(QStringLiteral("pas d'entrée")), qPrintable(failure));
        RawServer site;
        TestEnvironment::useLoopbackProxy(site.port());

        ModalRecorder modals;
        const OpenWindow shown(QStringLiteral("features"));
        QTRY_COMPARE(modals.texts, QStringList{keyringFailedText(failure)});
        QVERIFY(!shown.isVisible());
        QVERIFY(shown.idle());
        QVERIFY(site.requests.isEmpty());
        // Not read, so not written back: the record stays, and no empty password replaces it.
        QVERIFY(Settings::contains(Settings::Key::keyringRecord(Settings::Key::AccountPassword)));
    }

    // A second settings folder (the demo's) keeps its passwords under its own name, and
    // removes them when it ends: the entries of the user's own folder stay byte for byte.
    void otherFolderLeavesTheUsersEntries()
    {
        const QString userService = QStringLiteral("Tavlin");
        QVERIFY(Settings::keyringService() != userService);
        QVERIFY(Settings::keyringService().contains(QFileInfo(Settings::fileName()).absolutePath()));
        for (const QString& key : AllKeys)
            QVERIFY(storeEntry(userService, key, QStringLiteral("user-") + key));
        const QByteArrayList before = entriesOf(userService);
        QCOMPARE(before.size(), AllKeys.size());
        QVERIFY(before.join().contains("user-/Tavlin/Parental/password"));

        // As the demo runs: its settings written without a keyring, then moved into it.
        MailAccounts::store(QStringLiteral("bob"), QStringLiteral("demo-mail"));
        for (const QString& key : AllKeys)
            Settings::setPassword(key, QStringLiteral("demo"));
        QVERIFY(keyringIdle());
        QVERIFY(reloadSecrets());
        for (const QString& key : AllKeys) {
            QCOMPARE(Settings::password(key), QStringLiteral("demo"));
            QCOMPARE(lookup(key), QStringLiteral("demo"));
        }

        bool forgotten = false;
        Settings::forgetKeyringPasswords([&forgotten] { forgotten = true; });
        QTRY_VERIFY_WITH_TIMEOUT(forgotten, 30000);
        for (const QString& key : AllKeys)
            QVERIFY2(lookup(key).isNull(), qPrintable(key));
        QCOMPARE(entriesOf(userService), before);
        for (const QString& key : AllKeys)
            QCOMPARE(lookup(key, userService), QStringLiteral("user-") + key);
        clearKeyring();
        QProcess::execute(QStringLiteral("secret-tool"),
                          {QStringLiteral("clear"), QStringLiteral("server"), userService});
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

    // Still locked: a keyring that hides its entries has not said it holds none. Parental
    // control asks for the parent's password rather than offering to choose one, and the
    // mail checker is handed no password for the mailbox.
    void lockedKeyringIsNoAnswer()
    {
        TestEnvironment::clearSettings();
        QSettings().setValue(MailKey, QStringLiteral(""));
        QVERIFY(reloadSecrets());
        for (const QString& key : {Settings::Key::ParentalPassword, MailKey}) {
            QVERIFY2(!Settings::passwordKnown(key), qPrintable(key));
            QVERIFY2(Settings::passwordFailure(key).contains(QStringLiteral("verrouillé")),
                     qPrintable(Settings::passwordFailure(key)));
            QVERIFY(Settings::hasPassword(key));
        }
        QCOMPARE(MailAccounts::credentials().size(), 1);
        QVERIFY(!MailAccounts::credentials().constFirst().known);
        QVERIFY(!MailAccounts::password(QStringLiteral("bob")));

        ModalRecorder modals;
        MainFormImpl mainWindow;
        mainWindow.showParentalControl();
        // The set-password dialog would have gone through the modal seam.
        QCOMPARE(modals.texts, QStringList());
        ParentalAskPwdFormImpl* ask = WindowOpener::instance<ParentalAskPwdFormImpl>();
        QVERIFY(ask);
        ask->reject();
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

    // The file says the password is in the keyring, and no keyring answers: it is unknown, the
    // reason says so, and a password typed now serves this run without taking the entry's place.
    void recordedInAbsentKeyring_data() { passwordKeys(); }
    void recordedInAbsentKeyring()
    {
        QFETCH(QString, key);
        if (Settings::Key::isMailbox(key))
            QSettings().setValue(key, QStringLiteral(""));
        QSettings().setValue(Settings::Key::keyringRecord(key), QStringLiteral("keyring"));
        QVERIFY(reloadSecrets());
        QVERIFY(!Settings::passwordKnown(key));
        QVERIFY(!Settings::knownPassword(key));
        QVERIFY(Settings::hasPassword(key));
        QVERIFY2(Settings::passwordFailure(key).contains(QLatin1String("aucun service")),
                 qPrintable(Settings::passwordFailure(key)));

        Settings::setPassword(key, Plain);
        QCOMPARE(Settings::knownPassword(key), Settings::Password(Plain));
        QVERIFY(Settings::string(key).isEmpty());
        QVERIFY(reloadSecrets());
        QVERIFY(!Settings::passwordKnown(key));
    }

    // Nothing recorded anywhere and no keyring: the file is the store, and it holds none.
    void nothingStoredIsKnownEmpty()
    {
        QVERIFY(reloadSecrets());
        QCOMPARE(Settings::knownPassword(Settings::Key::ParentalPassword), Settings::Password(QStringLiteral("")));
        QVERIFY(!Settings::hasPassword(Settings::Key::ParentalPassword));
        QCOMPARE(storedAccount().password, Settings::Password(QStringLiteral("")));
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
