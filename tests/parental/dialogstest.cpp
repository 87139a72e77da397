/*
 * Tests the parental-control dialogs: setting the password, asking for it, and the window that
 * lists addresses typed into Firefox and can erase them. Each test seeds Firefox profiles under
 * the test home through SampleProfiles and writes settings through Settings, then drives the
 * dialogs by clicks and typing. m_modals records alerts and modal runs instead of showing them,
 * and its answer decides confirmations. m_urls records opened addresses. WindowOpener::instance
 * finds the single prompt or history window that a click opened.
 */
#include "tst_parental.h"

#include "app/mainformimpl.h"
#include "base/scramble.h"
#include "base/settings.h"
#include "parental/parentalaskpwdformimpl.h"
#include "parental/parentalformimpl.h"
#include "parental/parentalsetpwdformimpl.h"
#include "sampleprofiles.h"
#include "widgets/windowopener.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

namespace Key = Settings::Key;

namespace {

// A real mouse click, so the button's clicked path runs as it would for a user.
void click(MyButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Item texts in row order, as shown.
QStringList listed(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Adds each address as a visit to a Firefox history database; typed[0] is the newest, and each
// next one is a second older.
void addTyped(const QString& database, const QStringList& typed)
{
    QVERIFY(!database.isEmpty());
    // Times are in microseconds: milliseconds since the epoch times 1000. Stepping by 1000000 per
    // entry therefore spaces them one second apart.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    for (qsizetype i = 0; i < typed.size(); ++i)
        QVERIFY(SampleProfiles::addVisit(database, SampleProfiles::Schema::Firefox,
                                         {typed[i], true, now - i * 1000000}));
}

} // namespace

// Creates a Firefox profile under the test home's .mozilla/firefox and fills it. It returns the
// database path for tests that need the profile folder.
QString ParentalTest::seedFirefox(const QStringList& typed)
{
    const QString database = SampleProfiles::createFirefoxProfile(
        home() + QStringLiteral("/.mozilla/firefox"), QStringLiteral("t.default-release"));
    addTyped(database, typed);
    return database;
}

// The rows fix the order of checks. An empty password is reported before a mismatch, even with a
// confirmation typed. A mismatch is reported before an empty phrase. The comparison is
// case-sensitive. Each row expects exactly one alert.
void ParentalTest::setPasswordValidation_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("message");

    const QString empty = QStringLiteral("Le mot de passe ne doit pas être une chaîne vide.");
    const QString different = QStringLiteral("Les mots de passe ne sont pas identiques.");
    const QString noPhrase = QStringLiteral("Le pense-bête ne doit pas être une chaîne vide.");
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << empty;
    QTest::newRow("empty password, confirmation typed") << ""
                                                        << "x"
                                                        << "chat" << empty;
    QTest::newRow("one character differs") << "secret1"
                                           << "secret2"
                                           << "chat" << different;
    QTest::newRow("case differs") << "Secret"
                                  << "secret"
                                  << "chat" << different;
    QTest::newRow("different and no phrase") << "secret"
                                             << "secrets"
                                             << "" << different;
    QTest::newRow("no phrase") << "secret"
                               << "secret"
                               << "" << noPhrase;
}

void ParentalTest::setPasswordValidation()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, phrase);
    QFETCH(QString, message);

    ParentalSetPwdFormImpl dialog;
    dialog.show();
    ui<QLineEdit>(dialog, "mpPasswordText")->setText(password);
    ui<QLineEdit>(dialog, "mpConfirmText")->setText(confirmation);
    ui<QLineEdit>(dialog, "mpPassPhraseText")->setText(phrase);
    click(ui<MyButton>(dialog, "mpAcceptButton"));

    // Exactly one alert; the dialog stays open and neither setting was written.
    QCOMPARE(m_modals->texts, QStringList{message});
    QVERIFY(dialog.isVisible());
    QVERIFY(!Settings::contains(Key::ParentalPassword));
    QVERIFY(!Settings::contains(Key::ParentalPassphrase));
}

void ParentalTest::setPasswordStoresScrambled()
{
    ParentalSetPwdFormImpl dialog;
    // Run modally, without a quit button. Both password fields hide what is typed; the phrase
    // field does not.
    QVERIFY(dialog.isModal());
    QVERIFY(!ui<MyButton>(dialog, "mpQuitButton")->isVisibleTo(&dialog));
    QCOMPARE(ui<QLineEdit>(dialog, "mpPasswordText")->echoMode(), QLineEdit::Password);
    QCOMPARE(ui<QLineEdit>(dialog, "mpConfirmText")->echoMode(), QLineEdit::Password);
    QCOMPARE(ui<QLineEdit>(dialog, "mpPassPhraseText")->echoMode(), QLineEdit::Normal);
    dialog.show();
    ui<QLineEdit>(dialog, "mpPasswordText")->setText(QStringLiteral("Sésame"));
    ui<QLineEdit>(dialog, "mpConfirmText")->setText(QStringLiteral("Sésame"));
    ui<QLineEdit>(dialog, "mpPassPhraseText")->setText(QStringLiteral("le nom du chat"));
    click(ui<MyButton>(dialog, "mpAcceptButton"));

    QVERIFY(m_modals->texts.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // Read through QSettings directly to see the raw stored form, which must be the scrambled text
    // and not the password itself.
    const QString stored = QSettings().value(Key::ParentalPassword).toString();
    QCOMPARE(stored, scramble(QStringLiteral("Sésame")));
    QVERIFY(!stored.contains(QStringLiteral("Sésame")));
    // The reminder phrase is kept as typed.
    QCOMPARE(Settings::string(Key::ParentalPassphrase), QStringLiteral("le nom du chat"));
}

void ParentalTest::mainWindowRule()
{
    MainFormImpl mainWindow;
    mainWindow.showParentalControl();
    // No password yet: only the set-password dialog, run modally.
    QCOMPARE(m_modals->texts, QStringList{QStringLiteral("ParentalSetPwdFormImpl")});
    QVERIFY(mainWindow.findChildren<ParentalAskPwdFormImpl*>().isEmpty());

    // With a password set, the ask prompt opens instead of another modal run, and WindowOpener
    // finds it.
    Settings::setPassword(Key::ParentalPassword, QStringLiteral("secret"));
    mainWindow.showParentalControl();
    QCOMPARE(m_modals->texts.size(), 1);
    QPointer<ParentalAskPwdFormImpl> ask = WindowOpener::instance<ParentalAskPwdFormImpl>();
    QVERIFY(ask);
    QVERIFY(ask->isVisible());
    // Opened again while it waits: the same prompt comes forward.
    mainWindow.showParentalControl();
    QCOMPARE(WindowOpener::instance<ParentalAskPwdFormImpl>(), ask.data());
    // Rejecting closes and deletes the prompt, which the guarded pointer sees go null.
    ask->reject();
    QTRY_VERIFY_WITH_TIMEOUT(ask.isNull(), 2000);
}

// Opened from the tray (the main window hidden), the prompt takes the keyboard, and neither it nor
// the window it opens holds up the rest of the program; their alerts hold up their own window.
void ParentalTest::blocksOnlyItself()
{
    // One typed address, so the history window has something to keep when the erase is refused
    // below.
    seedFirefox({QStringLiteral("http://kept.example.org/")});
    Settings::setPassword(Key::ParentalPassword, QStringLiteral("secret"));
    Settings::setValue(Key::ParentalPassphrase, QStringLiteral("le chat"));
    MainFormImpl mainWindow;
    // A separate window whose clicks show whether the rest of the program still takes input.
    QPushButton other(QStringLiteral("ailleurs"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QSignalSpy otherClicks(&other, &QPushButton::clicked);

    mainWindow.showParentalControl();
    ParentalAskPwdFormImpl* ask = WindowOpener::instance<ParentalAskPwdFormImpl>();
    // The prompt is not modal, so the click on the other window below lands.
    QVERIFY(ask && !ask->isModal());
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), ui<QLineEdit>(ask, "mpPasswordText"), 2000);
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
    QCOMPARE(otherClicks.size(), 1);
    // The reminder alert is window-modal: it blocks only the prompt.
    click(ui<MyButton>(ask, "mpForgetButton"));
    QCOMPARE(m_modals->modalities, QList<Qt::WindowModality>{Qt::WindowModal});

    // Typed at once, the password opens the addresses in a window of their own.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secret"));
    // Return accepts the prompt; the correct password opens the history window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QPointer<ParentalFormImpl> history = WindowOpener::instance<ParentalFormImpl>();
    QVERIFY(history && history->isVisible() && !history->isModal());
    QVERIFY(QTest::qWaitForWindowExposed(history));
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
    QCOMPARE(otherClicks.size(), 2);
    // Answers no to the erase confirmation. That alert is window-modal too; the list keeps its
    // address, and a fresh window reads the same from the database.
    m_modals->answer = QDialog::Rejected;
    click(ui<MyButton>(history, "mpClearButton"));
    QCOMPARE(m_modals->modalities, (QList<Qt::WindowModality>{Qt::WindowModal, Qt::WindowModal}));
    QCOMPARE(m_modals->texts.last(), QStringLiteral("Effacer les adresses tapées de Firefox ?"));
    QCOMPARE(listed(ui<QListWidget>(history, "mpHistoryList")),
             QStringList{QStringLiteral("http://kept.example.org/")});
    ParentalFormImpl reopened;
    QCOMPARE(listed(ui<QListWidget>(reopened, "mpHistoryList")),
             QStringList{QStringLiteral("http://kept.example.org/")});
}

void ParentalTest::askPassword()
{
    // The stored password starts with a capital; typing it in lower case must fail.
    Settings::setPassword(Key::ParentalPassword, QStringLiteral("Secret"));
    QPointer<ParentalAskPwdFormImpl> dialog = new ParentalAskPwdFormImpl;
    dialog->show();
    QVERIFY(!ui<QLabel>(dialog, "mpErrorLabel")->isVisible());

    ui<QLineEdit>(dialog, "mpPasswordText")->setText(QStringLiteral("secret"));
    click(ui<MyButton>(dialog, "mpAcceptButton"));
    // A wrong password keeps the prompt open with an inline error, leaves the typed text in place
    // and raises no alert.
    QVERIFY(dialog->isVisible());
    QVERIFY(ui<QLabel>(dialog, "mpErrorLabel")->isVisible());
    QCOMPARE(ui<QLabel>(dialog, "mpErrorLabel")->text(), QStringLiteral("Mot de passe incorrect !"));
    QCOMPARE(ui<QLineEdit>(dialog, "mpPasswordText")->text(), QStringLiteral("secret"));
    QVERIFY(m_modals->texts.isEmpty());

    // The exact password opens the history window, and the prompt then deletes itself.
    ui<QLineEdit>(dialog, "mpPasswordText")->setText(QStringLiteral("Secret"));
    click(ui<MyButton>(dialog, "mpAcceptButton"));
    QVERIFY(m_modals->texts.isEmpty());
    QVERIFY(WindowOpener::instance<ParentalFormImpl>());
    QVERIFY(WindowOpener::instance<ParentalFormImpl>()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 2000);
}

// The phrase is escaped before it goes into the rich-text alert. <, >, & and double quotes become
// entities while an apostrophe stays, so any markup shows as typed.
void ParentalTest::reminder_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("text");
    const QString before = QStringLiteral(
        "Voici votre pense-bête qui vous aidera à retrouver votre mot de passe :<br>           <i>");
    QTest::newRow("plain") << "le nom du chat" << before + "le nom du chat</i>";
    QTest::newRow("markup shown as typed")
        << "<b>gras</b> & co" << before + "&lt;b&gt;gras&lt;/b&gt; &amp; co</i>";
    QTest::newRow("a lone less-than") << "chat < chien, 2 > 1" << before + "chat &lt; chien, 2 &gt; 1</i>";
    QTest::newRow("quotes") << "\"l'été\"" << before + "&quot;l'été&quot;</i>";
}

void ParentalTest::reminder()
{
    QFETCH(QString, phrase);
    QFETCH(QString, text);
    Settings::setPassword(Key::ParentalPassword, QStringLiteral("secret"));
    Settings::setValue(Key::ParentalPassphrase, phrase);
    ParentalAskPwdFormImpl dialog;
    dialog.show();
    // The forget button shows the reminder in an alert and leaves the prompt open.
    click(ui<MyButton>(dialog, "mpForgetButton"));
    QCOMPARE(m_modals->texts, QStringList{text});
    QVERIFY(dialog.isVisible());
    // What the alert's rich text shows: the whole phrase, as typed.
    QTextDocument shown;
    shown.setHtml(text);
    QVERIFY2(shown.toPlainText().endsWith(phrase), qPrintable(shown.toPlainText()));
}

void ParentalTest::historyWindow()
{
    // Three addresses, newest first. The list shows the two http ones in that order and leaves out
    // the https one.
    seedFirefox({QStringLiteral("http://new.example.org/"), QStringLiteral("https://secure.example.org/"),
                 QStringLiteral("http://old.example.org/")});
    const QStringList shown = {QStringLiteral("http://new.example.org/"),
                               QStringLiteral("http://old.example.org/")};
    QPointer<ParentalFormImpl> window = new ParentalFormImpl;
    // A top-level window, not modal and deleted when closed, at a fixed size with an Arial list.
    QVERIFY(window->parentWidget() == nullptr);
    QVERIFY(!window->isModal());
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->size(), QSize(433, 315));
    QCOMPARE(ui<QListWidget>(window, "mpHistoryList")->font().family(), QStringLiteral("Arial"));
    QCOMPARE(listed(ui<QListWidget>(window, "mpHistoryList")), shown);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // One click opens the address.
    QListWidget* list = ui<QListWidget>(window, "mpHistoryList");
    // Clicking row 1 opens that address; a call with no item opens nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl(shown[1])});
    window->showUrl(nullptr);
    QCOMPARE(m_urls.urls.size(), 1);

    // Erased once the user said yes, the addresses leave the list at once, and the next window
    // shows none either.
    click(ui<MyButton>(window, "mpClearButton"));
    // The confirmation is the only alert and the erase goes ahead, leaving the list empty at once.
    QCOMPARE(m_modals->texts, QStringList{QStringLiteral("Effacer les adresses tapées de Firefox ?")});
    QCOMPARE(ui<QListWidget>(window, "mpHistoryList")->count(), 0);
    // Rejecting closes the window, and delete-on-close removes it.
    window->reject();
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 2000);
    ParentalFormImpl reopened;
    QCOMPARE(ui<QListWidget>(reopened, "mpHistoryList")->count(), 0);
}

void ParentalTest::clearRefusedWhileRunning()
{
    // A lock link in the profile folder, its target ending in this test's own process id, makes
    // the profile look in use by a running browser.
    const QString database = seedFirefox({QStringLiteral("http://kept.example.org/")});
    const QString profile = QFileInfo(database).path();
    QVERIFY(QFile::link(QStringLiteral("127.0.1.1:+%1").arg(QCoreApplication::applicationPid()),
                        profile + QStringLiteral("/lock")));

    ParentalFormImpl window;
    click(ui<MyButton>(window, "mpClearButton"));
    // Once confirmed, the erase is refused with a request to close Firefox; the list and the
    // database both keep the address.
    QCOMPARE(m_modals->texts, (QStringList{QStringLiteral("Effacer les adresses tapées de Firefox ?"),
                                           QStringLiteral("Fermez Firefox puis recommencez.")}));
    QCOMPARE(listed(ui<QListWidget>(window, "mpHistoryList")),
             QStringList{QStringLiteral("http://kept.example.org/")});
    ParentalFormImpl reopened;
    QCOMPARE(listed(ui<QListWidget>(reopened, "mpHistoryList")),
             QStringList{QStringLiteral("http://kept.example.org/")});

    // Once the browser has closed and taken its lock away, erasing goes through.
    QVERIFY(QFile::remove(profile + QStringLiteral("/lock")));
    // Cleared so the second attempt's alerts are compared on their own.
    m_modals->texts.clear();
    click(ui<MyButton>(window, "mpClearButton"));
    QCOMPARE(m_modals->texts, QStringList{QStringLiteral("Effacer les adresses tapées de Firefox ?")});
    QCOMPARE(ui<QListWidget>(window, "mpHistoryList")->count(), 0);
    ParentalFormImpl emptied;
    QCOMPARE(ui<QListWidget>(emptied, "mpHistoryList")->count(), 0);
}

// A history that cannot be erased is not passed over in silence; the others are erased.
void ParentalTest::clearFailureAlerts()
{
    // A good profile, plus a folder whose history file is 4096 bytes of filler rather than a
    // database.
    seedFirefox({QStringLiteral("http://erased.example.org/")});
    const QString damaged = home() + QStringLiteral("/.mozilla/firefox/z.damaged");
    QVERIFY(QDir().mkpath(damaged));
    QFile history(damaged + QStringLiteral("/places.sqlite"));
    QVERIFY(history.open(QIODevice::WriteOnly));
    history.write(QByteArray(4096, 'x'));
    history.close();

    ParentalFormImpl window;
    // The unreadable history adds nothing to the list.
    QCOMPARE(listed(ui<QListWidget>(window, "mpHistoryList")),
             QStringList{QStringLiteral("http://erased.example.org/")});
    click(ui<MyButton>(window, "mpClearButton"));
    // The confirmation, then a failure alert. The good history was still erased, so the list is
    // empty.
    QCOMPARE(m_modals->texts, (QStringList{QStringLiteral("Effacer les adresses tapées de Firefox ?"),
                                           QStringLiteral("Impossible d'effacer l'historique de Firefox.")}));
    QCOMPARE(ui<QListWidget>(window, "mpHistoryList")->count(), 0);
}

// The demo points the program at a home of its own; the user's browsers stay out of it.
void ParentalTest::browserHomeSetting()
{
    // One address in the user's home and another in a demo home; with the setting pointing at the
    // demo home, only its address is listed.
    seedFirefox({QStringLiteral("http://mine.example.org/")});
    const QString demoHome = home() + QStringLiteral("/demo");
    addTyped(SampleProfiles::createFirefoxProfile(demoHome + QStringLiteral("/.mozilla/firefox"),
                                                  QStringLiteral("d.default")),
             {QStringLiteral("http://demo.example.org/")});
    Settings::setValue(Key::ParentalBrowserHome, demoHome);
    ParentalFormImpl window;
    QCOMPARE(listed(ui<QListWidget>(window, "mpHistoryList")),
             QStringList{QStringLiteral("http://demo.example.org/")});
}
