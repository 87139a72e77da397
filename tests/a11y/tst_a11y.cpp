/*
 * Checks that the program's windows can be used by keyboard and screen reader, against a local
 * provider simulator. The data-driven test builds each window and checks its title and icon. It
 * checks the accessible role, name and press action of every visible skinned button, the names of
 * focusable fields, and the Tab cycle against an expected list. The other tests drive single
 * windows by keys alone and check the outcome in the settings, dialog results, labels and
 * simulator requests. init resets the settings before each test and points the account at the
 * simulator's port.
 */
#include "app/aboutformimpl.h"
#include "app/mainformimpl.h"
#include "base/settings.h"
#include "billing/invoicesformimpl.h"
#include "common/testsupport.h"
#include "config/configurationformimpl.h"
#include "history/historyformimpl.h"
#include "line/activationformimpl.h"
#include "line/featuresformimpl.h"
#include "mail/addemailformimpl.h"
#include "mail/emailformimpl.h"
#include "mail/mailaccounts.h"
#include "mail/newemailformimpl.h"
#include "mail/notifierformimpl.h"
#include "news/networkinformationformimpl.h"
#include "parental/parentalaskpwdformimpl.h"
#include "parental/parentalformimpl.h"
#include "parental/parentalsetpwdformimpl.h"
#include "providersim.h"
#include "ratetest/rateformimpl.h"
#include "telephony/telephonyformimpl.h"
#include "tvguide/tvformimpl.h"
#include "widgets/alertformimpl.h"
#include "widgets/keyboard.h"
#include "widgets/mybutton.h"
#include "widgets/skin.h"
#include "widgets/windowopener.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include <functional>
#include <memory>

using Builder = std::function<QWidget*()>;
// QFETCH can take the window factory from a data column only once its type is registered with the
// meta-type system.
Q_DECLARE_METATYPE(Builder)

namespace {

// Upper bound in milliseconds for each wait on a window's transfers or on a dialog closing.
constexpr int Timeout = 10000;

template <class W> Builder build()
{
    // Rows hold a factory rather than a window, so that each window is built inside the test
    // function, after init has reset the settings for that row.
    return [] { return new W(nullptr); };
}

bool activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    // Returns false when the window is not activated in time; every caller wraps the call in
    // QVERIFY and stops there.
    return QTest::qWaitForWindowActive(window);
}

QString nameOf(QObject* object)
{
    // The name as assistive technology reads it; empty when the object has no accessible
    // interface.
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(object);
    return a11y ? a11y->text(QAccessible::Name) : QString();
}

// The object names Tab reaches from the first widget until it comes back to it.
QStringList tabWalk(QWidget* window)
{
    // The walk starts at the first visible, enabled widget in reading order, where a user's first
    // Tab would land.
    const QList<QWidget*> order = Keyboard::readingOrder(window);
    QWidget* first = nullptr;
    for (QWidget* w : order)
        if (w->isVisibleTo(window) && w->isEnabled()) {
            first = w;
            break;
        }
    if (!first)
        return {};
    // TabFocusReason gives a MyButton its focus mark, as a real Tab would.
    first->setFocus(Qt::TabFocusReason);
    QStringList names;
    // The 80 steps bound the walk, so a cycle that never comes back to the first widget still
    // ends.
    for (int i = 0; i < 80; ++i) {
        QWidget* focused = QApplication::focusWidget();
        // The check on first is skipped at i = 0, where focused is first by construction; later,
        // reaching it again closes the cycle. Example: in a window with only mpQuitButton, i = 0
        // records it, the Tab leaves the focus there, and i = 1 stops with one name.
        if (!focused || (i > 0 && focused == first))
            break;
        // Tab visits the links of a text browser one by one: one stop in the list.
        if (names.isEmpty() || names.constLast() != focused->objectName())
            names << focused->objectName();
        // Tab goes to the focused widget, where a real key would go.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names;
}

// No page client of `window` (if it has any) still busy.
bool idle(QWidget* window)
{
    // Processing events first lets finished transfers report before the clients are asked.
    QCoreApplication::processEvents();
    const QList<PageClient*> clients = window->findChildren<PageClient*>();
    // A window with no PageClient counts as idle at once.
    return std::none_of(clients.begin(), clients.end(), [](PageClient* c) { return c->isBusy(); });
}

void typeInFocus(const QString& text)
{
    // Keys go to whatever has the focus now, so tests rely on each window's initial focus and on
    // the Tabs sent before.
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;

private slots:
    void initTestCase()
    {
        // The simulator must be listening before any window can reach it.
        QVERIFY(m_sim.listen());
        // The main window's update button shows once the check found a newer version.
        MainFormImpl::setUpdateCheckDelay(0);
    }

    void init()
    {
        // Each test starts from empty settings with the account on this run's simulator port. The
        // request log is cleared so that counts such as the one in rateTestByKeys cover a single
        // test.
        TestEnvironment::clearSettings();
        TestEnvironment::useAccount(m_sim.port());
        m_sim.clearRequests();
    }

    void everyWindow_data();
    void everyWindow();
    void addMailboxByKeys_data();
    void addMailboxByKeys();
    void createMailboxByKeys();
    void parentalPasswordByKeys();
    void rateTestByKeys();
    void remoteByKeys();
    void telephonyToggles();
    void mainWindowArrows();
    void configurationPagesByKeys();
};

void TestAccessibility::everyWindow_data()
{
    QTest::addColumn<Builder>("builder");
    QTest::addColumn<QString>("caption");
    // The stops tabWalk must find, in order. With an empty list, everyWindow prints the walk it
    // found before the comparison.
    QTest::addColumn<QStringList>("tabOrder");
    // Rows give the exact title each window must carry and its Tab stops by object name.
    QTest::newRow("main") << build<MainFormImpl>() << QStringLiteral("Tavlin")
                          << QStringList{"mpVisitButton",  "mpIconifyButton", "mpMinimizeButton",
                                         "mpQuitButton",   "mpInvoiceButton", "mpIMPButton",
                                         "mpRateButton",   "mpFeatureButton", "mpParentalButton",
                                         "mpTVButton",     "mpTelButton",     "mpNetInfoButton",
                                         "mpUpdateButton", "mpNewsButton",    "mpConfigurationButton",
                                         "mpAboutButton"};
    QTest::newRow("about") << build<AboutFormImpl>() << QStringLiteral("À propos")
                           << QStringList{"mpQuitButton",   "mpEdwynButton",   "mpSirvanButton",
                                          "mpTobelButton",  "mpQuelmorButton", "mpDonationButton",
                                          "mpContactButton"};
    QTest::newRow("invoices") << build<InvoicesFormImpl>() << QStringLiteral("Tavlin - Vos Factures")
                              << QStringList{"mpQuitButton", "mpInvoicesList", "mpDetailButton",
                                             "mpChanEdit"};
    QTest::newRow("configuration") << build<ConfigurationFormImpl>()
                                   << QStringLiteral("Tavlin - Configuration")
                                   << QStringList{"mpConnectionButton", "mpOptionsButton", "mpProxyButton",
                                                  "mpLoginText",        "mpPasswordText",  "mpOKButton",
                                                  "mpCancelButton"};
    QTest::newRow("history") << build<HistoryFormImpl>() << QStringLiteral("Tavlin - Historique de la ligne")
                             << QStringList{"mpQuitButton",  "mpLinePageButton", "mpRatePageButton",
                                            "mpMonthButton", "mpYearButton",     "mpAllButton",
                                            "mpLineChart",   "mpLineTable",      "mpExportButton"};
    QTest::newRow("activation") << build<ActivationFormImpl>()
                                << QStringLiteral("Tavlin - Suivi d'activation")
                                << QStringList{"mpQuitButton", "mpCopyButton"};
    QTest::newRow("features") << build<FeaturesFormImpl>()
                              << QStringLiteral("Tavlin - Caractéristiques de lignes")
                              << QStringList{"mpQuitButton", "mpFeaturesEdit", "mpHistoryButton",
                                             "mpCopyButton"};
    QTest::newRow("add mailbox") << build<AddEmailFormImpl>() << QStringLiteral("Ajouter un e-mail")
                                 << QStringList{"mpEmailEdit", "mpPasswordEdit", "mpAddButton",
                                                "mpCloseButton"};
    QTest::newRow("mailboxes") << build<EmailFormImpl>() << QStringLiteral("Tavlin - Gestion des e-mails")
                               << QStringList{"mpQuitButton", "mpEmailAccountList", "mpAddButton",
                                              "mpOpenButton", "mpNewButton"};
    QTest::newRow("create mailbox") << build<NewEmailFormImpl>() << QStringLiteral("Créer une adresse e-mail")
                                    << QStringList{"mpEmailEdit", "mpPasswordEdit", "mpConfirmPwdEdit",
                                                   "mpCreateButton", "mpCloseButton"};
    QTest::newRow("notifier") << build<NotifierFormImpl>() << QStringLiteral("Nouveaux e-mails")
                              << QStringList{"mpQuitButton", "mpInfoBrowser"};
    // One stop only: the walk ends as soon as Tab leaves the focus on mpQuitButton.
    QTest::newRow("network news") << build<NetworkInformationFormImpl>()
                                  << QStringLiteral("Tavlin - Réseaux Free") << QStringList{"mpQuitButton"};
    QTest::newRow("parental password")
        << build<ParentalAskPwdFormImpl>() << QStringLiteral("Tavlin - Contrôle parental")
        << QStringList{"mpQuitButton", "mpPasswordText", "mpForgetButton", "mpAcceptButton",
                       "mpCancelButton"};
    QTest::newRow("parental") << build<ParentalFormImpl>() << QStringLiteral("Tavlin - Contrôle parental")
                              << QStringList{"mpQuitButton", "mpHistoryList", "mpClearButton"};
    QTest::newRow("parental new password")
        << build<ParentalSetPwdFormImpl>() << QStringLiteral("Tavlin - Contrôle parental")
        << QStringList{"mpPasswordText", "mpConfirmText", "mpPassPhraseText", "mpAcceptButton",
                       "mpCancelButton"};
    QTest::newRow("rate test") << build<RateFormImpl>() << QStringLiteral("Tavlin - Test du débit")
                               << QStringList{"mpQuitButton", "mpStartButton"};
    QTest::newRow("telephony") << build<TelephonyFormImpl>() << QStringLiteral("Tavlin - Téléphonie")
                               << QStringList{"mpQuitButton",     "mpMessagesBrowser",  "mpDerangeChkBox",
                                              "mpAppSortEdit",    "mpTransRepChkBox",   "mpNonRepEdit",
                                              "mpDelaiEdit",      "mpTransOccupChkBox", "mpOccupEdit",
                                              "mpTransIncChkBox", "mpInconEdit",        "mpRenvoiChkBox",
                                              "mpAnonymesChkBox", "mpAbsentChkBox",     "mpInstanceChkBox",
                                              "mpIdentiteChkBox", "mpSaveButton"};
    QTest::newRow("tv remote") << build<TVFormImpl>() << QStringLiteral("Tavlin - Télévision numérique")
                               << QStringList{"mpQuitButton", "mpProgramEdit", "mpUpButton",   "mpLeftButton",
                                              "mpOKButton",   "mpRightButton", "mpDownButton", "mp1Button",
                                              "mp2Button",    "mp3Button",     "mp4Button",    "mp5Button",
                                              "mp6Button",    "mp7Button",     "mp8Button",    "mp9Button",
                                              "mp0Button",    "mp0004Button",  "mp0408Button", "mp0812Button",
                                              "mp1216Button", "mp1620Button",  "mp2024Button"};
    // Alerts are built with their text directly; the question kind adds mpNoButton after
    // mpOkButton in the Tab cycle.
    QTest::newRow("alert") << Builder([] { return new AlertFormImpl(nullptr, QStringLiteral("Bonjour")); })
                           << QStringLiteral("Information") << QStringList{"mpOkButton"};
    QTest::newRow("question") << Builder([] {
        return new AlertFormImpl(nullptr, QStringLiteral("Supprimer ?"), AlertFormImpl::Kind::Question);
    }) << QStringLiteral("Question")
                              << QStringList{"mpOkButton", "mpNoButton"};
}

// Every window carries the program's icon and one name; every skinned button is a named push
// button with a press action that takes the focus; every field, list and text area is named; Tab
// goes round in reading order.
void TestAccessibility::everyWindow()
{
    QFETCH(Builder, builder);
    QFETCH(QString, caption);
    QFETCH(QStringList, tabOrder);
    ModalRecorder alerts;
    std::unique_ptr<QWidget> window(builder());
    // Turning delete-on-close off keeps the unique_ptr the only owner, so a close during the test
    // cannot delete the window under it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(window->windowTitle(), caption);
    QVERIFY(QApplication::windowIcon().isNull()); // so that the icon is the window's own
    // Compared as 16-pixel images against the collection's scale-1 "icon.png".
    QCOMPARE(window->windowIcon().pixmap(16).toImage(),
             Skin::pixmap(QStringLiteral("icon.png"), 1).toImage());
    QVERIFY(activate(window.get()));
    // Waits for the window's first requests to finish, so buttons and fields are checked in their
    // loaded state.
    QVERIFY(QTest::qWaitFor([&] { return idle(window.get()); }, Timeout));

    for (MyButton* button : window->findChildren<MyButton*>()) {
        if (!button->isVisibleTo(window.get()))
            continue;
        // The object name is the message of each failed check, so a failure says which button
        // broke.
        const QByteArray what = button->objectName().toUtf8();
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(button);
        QVERIFY2(a11y && a11y->role() == QAccessible::Button, what);
        QVERIFY2(!a11y->text(QAccessible::Name).isEmpty(), what);
        QVERIFY2(a11y->actionInterface(), what);
        QVERIFY2(a11y->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                 what);
        QVERIFY2(a11y->state().focusable, what);
        // readingOrder lists what Tab reaches, so this ties each visible button to the keyboard
        // cycle.
        QVERIFY2(Keyboard::readingOrder(window.get()).contains(button), what);
    }
    for (QWidget* field : window->findChildren<QWidget*>()) {
        const bool named = qobject_cast<QLineEdit*>(field) || qobject_cast<QTextEdit*>(field) ||
                           qobject_cast<QAbstractItemView*>(field) || qobject_cast<QComboBox*>(field) ||
                           qobject_cast<QAbstractButton*>(field);
        // Only focusable fields of this very window are checked; a child that lives in its own
        // top-level window, such as a popup, is left out.
        if (named && field->focusPolicy() != Qt::NoFocus && field->window() == window.get())
            QVERIFY2(!nameOf(field).isEmpty(),
                     field->objectName().toUtf8() + " in " + field->parent()->objectName().toUtf8());
    }
    const QStringList walked = tabWalk(window.get());
    if (tabOrder.isEmpty())
        qWarning() << walked;
    QCOMPARE(walked, tabOrder);
}

void TestAccessibility::addMailboxByKeys_data()
{
    // Each row gives the keys that end the form once both fields are typed, and whether the
    // mailbox must then be stored.
    QTest::addColumn<QList<int>>("finish");
    QTest::addColumn<bool>("added");
    // Tab from the password field reaches mpAddButton, then mpCloseButton, as in the add mailbox
    // row of everyWindow; Return in the last field must add the mailbox.
    QTest::newRow("Return in the last field") << QList<int>{Qt::Key_Return} << true;
    QTest::newRow("Tab to Ajouter, Space") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << true;
    QTest::newRow("Tab to Ajouter, Return") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << true;
    QTest::newRow("Tab to Fermer, Space") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space} << false;
    QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << false;
}

void TestAccessibility::addMailboxByKeys()
{
    QFETCH(QList<int>, finish);
    QFETCH(bool, added);
    ModalRecorder alerts;
    AddEmailFormImpl dialog;
    QVERIFY(activate(&dialog));
    // The first field holds the focus on opening, so typing needs no click.
    QCOMPARE(QApplication::focusWidget(), ui<QLineEdit>(dialog, "mpEmailEdit"));
    typeInFocus(QStringLiteral("jean"));
    key(Qt::Key_Tab);
    typeInFocus(QStringLiteral("ajoutbx5"));
    // The column holds ints, so each is cast back to Qt::Key.
    for (int k : finish)
        key(Qt::Key(k));
    // Adding or cancelling must not raise any alert.
    QCOMPARE(alerts.texts, QStringList());
    QVERIFY(!dialog.isVisible());
    // Rejected covers both Fermer and Escape.
    QCOMPARE(dialog.result(), int(added ? QDialog::Accepted : QDialog::Rejected));
    // Only the added rows leave "jean" among the stored logins.
    QCOMPARE(MailAccounts::logins(), added ? QStringList{QStringLiteral("jean")} : QStringList());
}

void TestAccessibility::createMailboxByKeys()
{
    ModalRecorder alerts;
    NewEmailFormImpl dialog;
    QVERIFY(activate(&dialog));
    typeInFocus(QStringLiteral("nouvelle.boite"));
    key(Qt::Key_Tab);
    typeInFocus(QStringLiteral("nouvbx77"));
    key(Qt::Key_Tab);
    typeInFocus(QStringLiteral("nouvbx77"));
    key(Qt::Key_Return);
    // The dialog closes asynchronously, so its disappearance is awaited for up to Timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), Timeout);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Exactly one alert text is recorded on success; its wording is not checked.
    QCOMPARE(alerts.texts.size(), 1);
    QCOMPARE(MailAccounts::logins(), QStringList{QStringLiteral("nouvelle.boite")});
}

// Chosen, then asked for: both dialogs by the keyboard alone.
void TestAccessibility::parentalPasswordByKeys()
{
    ModalRecorder alerts;
    {
        // The block destroys the choosing dialog before the stored passphrase is read.
        ParentalSetPwdFormImpl choose;
        QVERIFY(activate(&choose));
        typeInFocus(QStringLiteral("sesam3x"));
        key(Qt::Key_Tab);
        typeInFocus(QStringLiteral("sesam3x"));
        key(Qt::Key_Tab);
        typeInFocus(QStringLiteral("le chat"));
        key(Qt::Key_Return);
        QCOMPARE(alerts.texts, QStringList());
        QCOMPARE(choose.result(), int(QDialog::Accepted));
    }
    // The third field's text must be stored as the passphrase.
    QCOMPARE(Settings::string(Settings::Key::ParentalPassphrase), QStringLiteral("le chat"));
    // The wrong password first, then the right one, each in a fresh dialog.
    for (const QString& typed : {QStringLiteral("faux"), QStringLiteral("sesam3x")}) {
        ParentalAskPwdFormImpl ask;
        // Kept alive after a close, so that result and visibility can still be read.
        ask.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(activate(&ask));
        typeInFocus(typed);
        key(Qt::Key_Return);
        // A wrong password keeps the dialog open with its error label shown; the right one accepts
        // and closes it.
        QCOMPARE(ask.result(),
                 int(typed == QLatin1String("sesam3x") ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(ask.isVisible(), typed != QLatin1String("sesam3x"));
        QCOMPARE(ui<QLabel>(ask, "mpErrorLabel")->isVisible(), typed != QLatin1String("sesam3x"));
    }
    // The parental window must exist now, in WindowOpener's static pointer; deleting it clears
    // that pointer, so no later test finds a stale window.
    QVERIFY(WindowOpener::instance<ParentalFormImpl>());
    delete WindowOpener::instance<ParentalFormImpl>();
}

void TestAccessibility::rateTestByKeys()
{
    ModalRecorder alerts;
    RateFormImpl rate;
    rate.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(activate(&rate));
    // Remembered to show that the finished test changed the result label.
    const QString before = ui<QLabel>(rate, "mpResultLabel")->text();
    // Return starts the test, and the start button stays disabled while it runs.
    key(Qt::Key_Return);
    QVERIFY(!ui<MyButton>(rate, "mpStartButton")->isEnabled());
    // A second Return while it runs starts nothing more.
    key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(ui<MyButton>(rate, "mpStartButton")->isEnabled(), Timeout);
    QVERIFY(ui<QLabel>(rate, "mpResultLabel")->text() != before);
    // Each logged request that begins with "GET " counts as one test, so the second Return must
    // have added none.
    int tests = 0;
    for (const QByteArray& request : m_sim.requests())
        tests += request.startsWith("GET ");
    QCOMPARE(tests, 1);
    // Escape closes the window; delete-on-close is off, so rate can still be asked whether it is
    // visible.
    key(Qt::Key_Escape);
    QVERIFY(!rate.isVisible());
}

// Digits for the channel, the arrows for the remote's arrows, Tab to the time slots, Return for OK.
void TestAccessibility::remoteByKeys()
{
    ModalRecorder alerts;
    TVFormImpl tv;
    QVERIFY(activate(&tv));
    auto* channel = ui<QLabel>(tv, "mpChannelLabel");
    // Keys go to the window itself, not to a focused child: the digit sets the channel, and Left
    // and Right step it down and up by one.
    QTest::keyClick(&tv, Qt::Key_7);
    QCOMPARE(tv.channel(), 7);
    QTest::keyClick(&tv, Qt::Key_Left);
    QCOMPARE(tv.channel(), 6);
    QTest::keyClick(&tv, Qt::Key_Right);
    QCOMPARE(tv.channel(), 7);
    // Remembered to show that choosing a time slot leaves the channel display as it was.
    const QString shown = channel->text();

    QStringList slotKeys;
    const QStringList walk = tabWalk(&tv);
    for (const QString& name : walk)
        if (QRegularExpression(QStringLiteral("^mp\\d{4}Button$")).match(name).hasMatch())
            slotKeys << name;
    QCOMPARE(slotKeys, (QStringList{"mp0004Button", "mp0408Button", "mp0812Button", "mp1216Button",
                                    "mp1620Button", "mp2024Button"}));
    // mp2024Button is the sixth slot key, so Space on it must set slot 6.
    ui<MyButton>(tv, "mp2024Button")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    QCOMPARE(tv.slot(), 6);
    QCOMPARE(channel->text(), shown);

    // Return on the focused slot key presses it again; in the screen it is the remote's OK.
    ui<QTextEdit>(tv, "mpProgramEdit")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    // The program area fills only once the request is answered, so it is awaited for up to
    // Timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!ui<QTextEdit>(tv, "mpProgramEdit")->toPlainText().isEmpty(), Timeout);
    // The remote's OK must not raise any alert.
    QCOMPARE(alerts.texts, QStringList());
    // Digits typed in the screen still go to the remote, and after OK they start a new channel.
    key(Qt::Key_2);
    // After OK, the digit 2 replaces channel 7 instead of extending it.
    QCOMPARE(tv.channel(), 2);
}

// Reached by Tab, switched by Space, announced with their state.
void TestAccessibility::telephonyToggles()
{
    ModalRecorder alerts;
    TelephonyFormImpl tel;
    QVERIFY(activate(&tel));
    // The toggles are read only after the window's transfers have settled.
    QTRY_VERIFY_WITH_TIMEOUT(transfersIdle(&tel), Timeout);
    // The toggles are push buttons named like check boxes; their accessible name carries the state
    // in French.
    auto* absent = ui<QPushButton>(tel, "mpAbsentChkBox");
    const bool was = absent->isChecked();
    const auto spoken = [](bool on) {
        return QStringLiteral("Abonné absent : ") +
               (on ? QStringLiteral("activé") : QStringLiteral("désactivé"));
    };
    // The name must follow the checked state before and after Space, for example "Abonné absent :
    // activé" when on.
    QCOMPARE(nameOf(absent), spoken(was));
    QVERIFY(tabWalk(&tel).contains(QStringLiteral("mpAbsentChkBox")));
    absent->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    QCOMPARE(absent->isChecked(), !was);
    QCOMPARE(nameOf(absent), spoken(!was));
    // After the toggle, the walk must still reach the save button.
    QVERIFY(tabWalk(&tel).contains(QStringLiteral("mpSaveButton")));
}

void TestAccessibility::mainWindowArrows()
{
    MainFormImpl main;
    QVERIFY(activate(&main));
    // Each move says where the arrow must land from the previous button: Right twice along the
    // row, Down a row, Left, Up, Left back to the start, then Down to mpParentalButton.
    ui<MyButton>(main, "mpInvoiceButton")->setFocus(Qt::TabFocusReason);
    const QList<std::pair<Qt::Key, const char*>> moves{
        {Qt::Key_Right, "mpIMPButton"},    {Qt::Key_Right, "mpRateButton"}, {Qt::Key_Down, "mpTelButton"},
        {Qt::Key_Left, "mpTVButton"},      {Qt::Key_Up, "mpIMPButton"},     {Qt::Key_Left, "mpInvoiceButton"},
        {Qt::Key_Down, "mpParentalButton"}};
    for (const auto& [arrow, to] : moves) {
        key(arrow);
        QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(to));
    }
}

// A page chosen from the keyboard takes its place in the Tab order, before OK and Annuler.
void TestAccessibility::configurationPagesByKeys()
{
    ModalRecorder alerts;
    ConfigurationFormImpl config;
    config.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(activate(&config));
    // Space on the proxy page button must show the proxy page.
    ui<MyButton>(config, "mpProxyButton")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    QVERIFY(ui<QCheckBox>(config, "mpUseProxyChkBox")->isVisible());
    ui<QCheckBox>(config, "mpUseProxyChkBox")->setFocus(Qt::TabFocusReason);
    // Checked in either case, so the walk runs over the same state every time.
    if (!ui<QCheckBox>(config, "mpUseProxyChkBox")->isChecked())
        key(Qt::Key_Space);
    // Compared with the configuration row of everyWindow, mpMainButton now leads, mpProxyButton is
    // gone, and the proxy page's four fields sit before the login fields.
    QCOMPARE(tabWalk(&config), (QStringList{"mpMainButton", "mpConnectionButton", "mpOptionsButton",
                                            "mpUseProxyChkBox", "mpIPText", "mpPortText", "mpLoginText",
                                            "mpPasswordText", "mpOKButton", "mpCancelButton"}));
    // The port field must be named by its label text, colon included.
    QCOMPARE(nameOf(ui<QLineEdit>(config, "mpPortText")), QStringLiteral("Port du proxy :"));
    // Escape must close the configuration; delete-on-close is off, so config can still be asked
    // whether it is visible.
    key(Qt::Key_Escape);
    QVERIFY(!config.isVisible());
}

TAVLIN_TEST_MAIN(TestAccessibility)
#include "tst_a11y.moc"
