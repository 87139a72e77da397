/*
 * Qt Test cases for the mail windows: the add dialog, the account manager and the mailbox creation
 * dialog. Each test seeds accounts through MailAccounts or Settings, builds a window, drives it
 * with simulated clicks and keys or direct signal emits, then checks the alerts captured by
 * ModalRecorder, the widget state and what ended up in the store. Data-driven tests pair a _data
 * function with the test through QFETCH columns. The creation tests talk to a ProviderSim server,
 * or to a closed port to force a failure, and settle waits for each request to finish. Context
 * menus run their own event loop inside the emit, so a zero-delay timer queued just before the
 * emit is what acts on the menu.
 */
#include "tst_mail.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "browserstub.h"
#include "common/testsupport.h"
#include "common/wiretarget.h"
#include "mail/addemailformimpl.h"
#include "mail/emailformimpl.h"
#include "mail/mailaccounts.h"
#include "mail/newemailformimpl.h"
#include "mail/unreadmail.h"
#include "providersim.h"
#include "widgets/modal.h"

#include <QMenu>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace {

// Collects each row's text in order so a whole list can be compared with one QCOMPARE; an empty
// list gives an empty QStringList.
QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// The manager reloads its list when it becomes active, so tests use this to make it, or another
// window, the active one. A failed wait is recorded by QVERIFY, which returns from this helper
// only.
void activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Runs a NewEmailFormImpl request to its end: either the dialog closes or the reply's alert shows.
bool settle(NewEmailFormImpl& dialog, const ModalRecorder& alerts, qsizetype alertsBefore)
{
    // qWaitFor keeps processing events while it polls, so the network reply can arrive; it returns
    // false once Timeout elapses. alertsBefore makes only newer alerts count; every caller here
    // passes 0.
    return QTest::qWaitFor([&] { return !dialog.isVisible() || alerts.texts.size() > alertsBefore; },
                           Timeout);
}

} // namespace

// Columns: text typed as the address, the password, what the edit shows after the click, the
// expected alert (empty for none) and the login expected in the store (empty when nothing is
// stored). For example "login only" shows "jean" + Domain in the edit but stores "jean".
void MailTest::addDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("stored");

    const QString tooShort = QStringLiteral(
        "Votre mot de passe est trop court, la taille de celui-ci doit être au minimum de 6 caractères.");
    const QString duplicate = QStringLiteral("Vous avez déjà configuré ce compte mail !");
    QTest::newRow("login only") << "jean"
                                << "secret"
                                << "jean" + Domain << ""
                                << "jean";
    QTest::newRow("full address") << "jean" + Domain << "secret"
                                  << "jean" + Domain << ""
                                  << "jean";
    QTest::newRow("five characters") << "jean"
                                     << "12345"
                                     << "jean" + Domain << tooShort << "";
    QTest::newRow("six characters") << "jean"
                                    << "123456"
                                    << "jean" + Domain << ""
                                    << "jean";
    QTest::newRow("stored, another password") << "deja"
                                              << "secret"
                                              << "deja" + Domain << duplicate << "";
    QTest::newRow("stored with an empty value") << "vide"
                                                << "secret"
                                                << "vide" + Domain << duplicate << "";
    QTest::newRow("short before duplicate") << "deja"
                                            << "abc"
                                            << "deja" + Domain << tooShort << "";
    QTest::newRow("other domain") << "jean@example.org"
                                  << "secret"
                                  << "jean@example.org" + Domain << ""
                                  << "jean";
    QTest::newRow("domain in capitals") << "jean@FREE.FR"
                                        << "secret"
                                        << "jean@FREE.FR" + Domain << ""
                                        << "jean";
    // No name, no completion: the field stays as typed.
    QTest::newRow("nothing typed") << ""
                                   << "secret"
                                   << "" << NoName << "";
    QTest::newRow("only the domain") << Domain << "secret" << Domain << NoName << "";
    QTest::newRow("typed after the domain") << Domain + "jean"
                                            << "secret" << Domain + "jean" << NoName << "";
    QTest::newRow("only blanks") << "   "
                                 << "secret"
                                 << "   " << NoName << "";
    QTest::newRow("blank inside") << "jean dupont"
                                  << "secret"
                                  << "jean dupont" << WithBlank << "";
    QTest::newRow("blank before the domain") << "jean " + Domain << "secret"
                                             << "jean " + Domain << WithBlank << "";
    QTest::newRow("slash") << "a/b"
                           << "secret"
                           << "a/b" << WithSlash << "";
    QTest::newRow("no name before short password") << ""
                                                   << "abc"
                                                   << "" << NoName << "";
}

// The add dialog: domain completion shown in the edit, then length, then duplicate.
void MailTest::addDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, password);
    QFETCH(QString, shown);
    QFETCH(QString, alert);
    QFETCH(QString, stored);
    // Two accounts exist before every row: deja with a real password and vide written straight to
    // Settings with an empty value, so the baseline count of logins is 2.
    MailAccounts::store(QStringLiteral("deja"), QStringLiteral("ancien1"));
    Settings::setValue(MailAccounts::key(QStringLiteral("vide")), QStringLiteral(""));

    ModalRecorder alerts;
    AddEmailFormImpl dialog;
    dialog.show();
    ui<QLineEdit>(dialog, "mpEmailEdit")->setText(typed);
    ui<QLineEdit>(dialog, "mpPasswordEdit")->setText(password);
    // All checks follow the click directly, so validation, any alert and closing the dialog must
    // happen within the click.
    QTest::mouseClick(ui<MyButton>(dialog, "mpAddButton"), Qt::LeftButton);

    QCOMPARE(ui<QLineEdit>(dialog, "mpEmailEdit")->text(), shown);
    // At most one alert is expected per row.
    QCOMPARE(alerts.texts, alert.isEmpty() ? QStringList() : QStringList{alert});
    // Success accepts and hides the dialog; an alert leaves it open with its result still
    // Rejected.
    QCOMPARE(dialog.result(), int(alert.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(dialog.isVisible(), !alert.isEmpty());
    // No row may overwrite the existing account, not even the duplicate ones that type deja.
    QCOMPARE(MailAccounts::password(QStringLiteral("deja")), QStringLiteral("ancien1"));
    // On success the new login joins deja and vide for a count of 3; otherwise the count stays at
    // 2, which shows the empty-valued vide counts as a login.
    if (!stored.isEmpty()) {
        QCOMPARE(MailAccounts::password(stored), password);
        QCOMPARE(MailAccounts::logins().size(), 3);
    } else {
        QCOMPARE(MailAccounts::logins().size(), 2);
    }
}

// Logins of several shapes, each stored between alice and zoe; the checks below prove that
// removing any of them, the empty one included, leaves those two accounts and their passwords
// intact.
void MailTest::managerRemovesEveryAccount_data()
{
    QTest::addColumn<QString>("login");
    QTest::newRow("plain") << "bernard";
    // Stored by earlier versions, which let these names through.
    QTest::newRow("with @") << "jean@example.org";
    QTest::newRow("empty, on the list's own key") << "";
    QTest::newRow("blanks") << "a b";
}

// Whatever name a mailbox was stored under, the manager lists it and removes that one only.
void MailTest::managerRemovesEveryAccount()
{
    QFETCH(QString, login);
    MailAccounts::store(QStringLiteral("alice"), QStringLiteral("secret"));
    MailAccounts::store(login, QStringLiteral("other1"));
    MailAccounts::store(QStringLiteral("zoe"), QStringLiteral("secret2"));
    EmailFormImpl manager;
    activate(&manager);
    QListWidget* list = ui<QListWidget>(manager, "mpEmailAccountList");
    const QStringList shown = items(list);
    // On failure the message lists what the manager actually shows.
    QVERIFY2(shown.contains(login + Domain), qPrintable(shown.join(QLatin1Char(','))));
    QCOMPARE(shown.size(), 3);

    // The menu acts on the current item, so the tested row is selected first.
    list->setCurrentRow(int(shown.indexOf(login + Domain)));
    // Fires inside the menu's event loop started by the emit below: triggers the first entry,
    // which removes the account, and closes the menu. With no popup it does nothing and the checks
    // below fail.
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->actions().constFirst()->trigger();
            menu->close();
        }
    });
    // Emitting the signal directly, at the centre of the item in viewport coordinates, replaces a
    // right click.
    emit list->customContextMenuRequested(list->visualItemRect(list->currentItem()).center());

    // Both the widget and the store lose only the chosen login.
    QCOMPARE(items(list), (QStringList{"alice" + Domain, "zoe" + Domain}));
    QCOMPARE(MailAccounts::listed(), (QStringList{"alice", "zoe"}));
    QCOMPARE(MailAccounts::password(QStringLiteral("alice")), QStringLiteral("secret"));
    QCOMPARE(MailAccounts::password(QStringLiteral("zoe")), QStringLiteral("secret2"));
    // The removed account's own key is gone from Settings as well.
    QVERIFY(!Settings::contains(MailAccounts::key(login)));
}

// The list follows the store each time the manager becomes active, e.g. back from a dialog.
void MailTest::managerReloadsOnActivation()
{
    MailAccounts::store(QStringLiteral("alice"), QStringLiteral("secret"));
    EmailFormImpl manager;
    // The manager is set to delete itself on close and opens at a fixed size.
    QCOMPARE(manager.testAttribute(Qt::WA_DeleteOnClose), true);
    QCOMPARE(manager.size(), QSize(389, 260));
    activate(&manager);
    QCOMPARE(items(ui<QListWidget>(manager, "mpEmailAccountList")), QStringList{"alice" + Domain});

    // Unchanged, the list keeps its items: the activating click may start a double click.
    QWidget other;
    // Keeping the item pointer shows whether reactivation rebuilt the list: the same pointer
    // afterwards means the items were left alone.
    QListWidgetItem* first = ui<QListWidget>(manager, "mpEmailAccountList")->item(0);
    activate(&other);
    activate(&manager);
    QCOMPARE(ui<QListWidget>(manager, "mpEmailAccountList")->item(0), first);

    QWidget another;
    activate(&another);
    // Storing while another window is active does not touch the list; it still has 1 row until the
    // manager is activated again.
    MailAccounts::store(QStringLiteral("bernard"), QStringLiteral("secret"));
    QCOMPARE(ui<QListWidget>(manager, "mpEmailAccountList")->count(), 1);
    activate(&manager);
    QCOMPARE(items(ui<QListWidget>(manager, "mpEmailAccountList")),
             (QStringList{"alice" + Domain, "bernard" + Domain}));
}

// A mailbox the checker could not count is marked, with the reason, until a pass counts it.
void MailTest::managerMarksFailedMailboxes()
{
    MailAccounts::store(QStringLiteral("alice"), QStringLiteral("secret"));
    MailAccounts::store(QStringLiteral("bernard"), QStringLiteral("secret"));
    UnreadMail unreadMail;
    // alice gets 0 unread with a reason, bernard 3 with no reason; the marks only show once the
    // pass is finished.
    unreadMail.record(QStringLiteral("alice"), 0, QStringLiteral("identifiant refusé"));
    unreadMail.record(QStringLiteral("bernard"), 3, QString());
    unreadMail.finishPass();
    EmailFormImpl manager;
    activate(&manager);
    // The checker is attached after activation, and the marks must show at once without another
    // pass.
    manager.setUnreadMail(&unreadMail);
    auto* list = ui<QListWidget>(manager, "mpEmailAccountList");
    QCOMPARE(items(list), (QStringList{"alice" + Domain, "bernard" + Domain}));
    // The tooltip is the reason after the prefix "Dernière vérification : ", and a failed mailbox
    // also gets an icon.
    QCOMPARE(list->item(0)->toolTip(), QStringLiteral("Dernière vérification : identifiant refusé"));
    QVERIFY(!list->item(0)->icon().isNull());
    // A mailbox counted without error gets neither tooltip nor icon.
    QVERIFY(list->item(1)->toolTip().isEmpty());
    QVERIFY(list->item(1)->icon().isNull());

    // A later pass with no reason clears alice's mark on the existing item, with no reactivation.
    unreadMail.record(QStringLiteral("alice"), 0, QString());
    unreadMail.finishPass();
    QVERIFY(list->item(0)->toolTip().isEmpty());
    QVERIFY(list->item(0)->icon().isNull());
}

void MailTest::managerOpensMailbox()
{
    MailAccounts::store(QStringLiteral("alice"), QStringLiteral("pass-a"));
    MailAccounts::store(QStringLiteral("bernard"), QStringLiteral("pass-b"));
    BrowserStub browser;
    EmailFormImpl manager;
    activate(&manager);
    QListWidget* list = ui<QListWidget>(manager, "mpEmailAccountList");

    // Nothing selected: the open button does nothing.
    QTest::mouseClick(ui<MyButton>(manager, "mpOpenButton"), Qt::LeftButton);
    // The open button needs a selection; with none, no URL reaches the browser stub.
    QCOMPARE(browser.urls.size(), 0);

    list->setCurrentRow(1);
    // Return opens the current row, row 1, which is bernard.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(browser.urls.size(), 1);
    // A double click as the pointer makes it: press and release, then the double click.
    const QPoint onItem = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onItem);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onItem);
    // The pressed-and-released click plus the double click add exactly one URL.
    QCOMPARE(browser.urls.size(), 2);
    QTest::mouseClick(ui<MyButton>(manager, "mpOpenButton"), Qt::LeftButton);
    QCOMPARE(browser.urls.size(), 3);
    // Each opened URL points at a local page; fetching it must show bernard's login and password
    // in the imapuser and pass fields, so all three ways opened the same mailbox.
    for (const QUrl& url : std::as_const(browser.urls)) {
        const QByteArray page = get(static_cast<quint16>(url.port()), url.path().toLatin1());
        QVERIFY(page.contains("name=\"imapuser\" value=\"bernard\""));
        QVERIFY(page.contains("name=\"pass\" value=\"pass-b\""));
    }
}

void MailTest::managerMenu()
{
    MailAccounts::store(QStringLiteral("alice"), QStringLiteral("secret"));
    EmailFormImpl manager;
    activate(&manager);
    QListWidget* list = ui<QListWidget>(manager, "mpEmailAccountList");

    // Empty space: no menu.
    bool menuShown = false;
    // Closes any popup that appears, so a wrongly shown menu cannot block the test.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    // A menu runs its own event loop inside the emit: shown, it would have been seen by now.
    emit list->customContextMenuRequested(QPoint(10, list->viewport()->height() - 5));
    // Runs the queued timer now when no menu was shown, so it cannot fire during the next step.
    QCoreApplication::processEvents();
    QVERIFY(!menuShown);
    QCOMPARE(list->count(), 1);

    // On the item: one entry, which removes the account at once.
    QStringList entries;
    // Records every entry's text before triggering the first one.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            entries << action->text();
        menu->actions().constFirst()->trigger();
        menu->close();
    });
    list->setCurrentRow(0);
    emit list->customContextMenuRequested(list->visualItemRect(list->item(0)).center());
    // One entry only, whose text includes its & mnemonic marker.
    QCOMPARE(entries, QStringList{"&Supprimer"});
    QCOMPARE(list->count(), 0);
    QVERIFY(MailAccounts::logins().isEmpty());
    // Removing the last account leaves no key at all in the accounts group.
    QSettings settings;
    settings.beginGroup(QStringLiteral("/Tavlin/MailAccounts"));
    QVERIFY(settings.allKeys().isEmpty());
}

// Columns: the three field texts, the account password given to the simulator, the expected alert,
// the name left in the edit, whether the dialog closes and whether a request reaches the
// simulator. The first three rows fail locally and send nothing.
void MailTest::createDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("accountPassword");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("sent");

    // For a taken name the alert offers a suggestion, here contact2007, and the edit is then set
    // to it.
    const QString taken = MailboxCreation::takenMessage("contact", "contact2007");
    QTest::newRow("no password") << "jean"
                                 << ""
                                 << ""
                                 << "freebox"
                                 << "Veuillez rentrer un identifiant ainsi qu'un mot de passe."
                                 << "jean" << false << false;
    QTest::newRow("five characters")
        << "jean"
        << "12345"
        << "12345"
        << "freebox"
        << "Votre mot de passe est trop court, la taille de celui-ci doit être de 6 caractères."
        << "jean" << false << false;
    QTest::newRow("confirmation differs") << "jean"
                                          << "123456"
                                          << "654321"
                                          << "freebox"
                                          << "Les mots de passe ne sont pas identiques."
                                          << "jean" << false << false;
    // The password holds & and =, which must survive being sent in the request to give a stored
    // account with the same password.
    QTest::newRow("created") << "jean.neuf"
                             << "s&cret=1"
                             << "s&cret=1"
                             << "freebox" << MailboxCreation::createdMessage("jean.neuf", "s&cret=1")
                             << "jean.neuf" << true << true;
    QTest::newRow("taken") << "contact"
                           << "secret"
                           << "secret"
                           << "freebox" << taken << "contact2007" << false << true;
    // These two rows expect the same outcome as "taken" for names whose answers, going by the row
    // names, carry both markers or lack the closing tag.
    QTest::newRow("both markers") << "doublon"
                                  << "secret"
                                  << "secret"
                                  << "freebox" << MailboxCreation::takenMessage("doublon", "doublon2007")
                                  << "doublon2007" << false << true;
    QTest::newRow("no </B>") << "tronque"
                             << "secret"
                             << "secret"
                             << "freebox" << MailboxCreation::takenMessage("tronque", "tronque2007")
                             << "tronque2007" << false << true;
    // Only rows using "freebox" get a recognised answer; "faux" sends the request but gets the
    // unrecognised message and nothing is stored.
    QTest::newRow("wrong account password")
        << "jean.neuf"
        << "secret"
        << "secret"
        << "faux" << MailboxCreation::unrecognisedMessage() << "jean.neuf" << false << true;
}

// The creation dialog against the simulator's creation server.
void MailTest::createDialog()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, accountPassword);
    QFETCH(QString, alert);
    QFETCH(QString, nameAfter);
    QFETCH(bool, closed);
    QFETCH(bool, sent);

    ProviderSim sim;
    QVERIFY(sim.listen());
    // Points the provider account, login demo, at the simulator's port.
    TestEnvironment::useAccount(sim.port(), QStringLiteral("demo"), accountPassword);

    ModalRecorder alerts;
    NewEmailFormImpl dialog;
    dialog.show();
    ui<QLineEdit>(dialog, "mpEmailEdit")->setText(name);
    ui<QLineEdit>(dialog, "mpPasswordEdit")->setText(password);
    ui<QLineEdit>(dialog, "mpConfirmPwdEdit")->setText(confirmation);
    QTest::mouseClick(ui<MyButton>(dialog, "mpCreateButton"), Qt::LeftButton);
    QVERIFY(settle(dialog, alerts, 0));

    // Every row ends with exactly one alert, success included.
    QCOMPARE(alerts.texts, QStringList{alert});
    QCOMPARE(ui<QLineEdit>(dialog, "mpEmailEdit")->text(), nameAfter);
    QCOMPARE(!dialog.isVisible(), closed);
    QCOMPARE(dialog.result(), int(closed ? QDialog::Accepted : QDialog::Rejected));
    // A request is sent once at most, and only after local checks pass.
    QCOMPARE(sim.requests().size(), sent ? 1 : 0);
    // The new account is stored only when the dialog closes.
    QCOMPARE(MailAccounts::logins(), closed ? QStringList{name} : QStringList());
    if (closed)
        QCOMPARE(MailAccounts::password(name), password);
    if (sent)
        QVERIFY(sim.requests().constFirst().startsWith("GET " + proxiedTargetBase(Sites::mailbox()) +
                                                       "/freetelecom/adslmbox.pl?login=demo&passwd="));
    // The busy cursor must be restored whatever the outcome.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void MailTest::createDialogTransferFails()
{
    // Binding then closing yields a local port with nothing listening, so the proxied transfer
    // fails to connect.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    TestEnvironment::useLoopbackProxy(port);

    ModalRecorder alerts;
    NewEmailFormImpl dialog;
    dialog.show();
    ui<QLineEdit>(dialog, "mpEmailEdit")->setText(QStringLiteral("jean"));
    ui<QLineEdit>(dialog, "mpPasswordEdit")->setText(QStringLiteral("secret"));
    ui<QLineEdit>(dialog, "mpConfirmPwdEdit")->setText(QStringLiteral("secret"));
    QTest::mouseClick(ui<MyButton>(dialog, "mpCreateButton"), Qt::LeftButton);
    QVERIFY(settle(dialog, alerts, 0));

    QCOMPARE(alerts.texts.size(), 1);
    // The prefix is 39 characters, so a length above 40 proves at least two characters of reason
    // follow it.
    QVERIFY2(alerts.texts.at(0).startsWith(QStringLiteral("Impossible de créer votre boîte mail : ")) &&
                 alerts.texts.at(0).size() > 40,
             qPrintable(alerts.texts.at(0)));
    // Unlike a taken name, a failed transfer closes the dialog, still Rejected, and stores
    // nothing.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(MailAccounts::logins().isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}
