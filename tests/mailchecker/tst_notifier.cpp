#include "app/mainformimpl.h"
#include "app/startup.h"
#include "app/trayicon.h"
#include "base/settings.h"
#include "common/testsupport.h"
#include "imapsim.h"
#include "mail/browserstub.h"
#include "mail/mailaccounts.h"
#include "mail/mailchecker.h"
#include "mail/notifierformimpl.h"
#include "mail/unreadmail.h"
#include "mailcheckertest.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using Unread = QList<QPair<QString, int>>;

namespace {

// One pass of the checker as the popup sees it, through the unread-mail model.
void pass(NotifierFormImpl& popup, const Unread& counts, UnreadMail* model = nullptr)
{
    UnreadMail own;
    if (!model)
        model = &own;
    const QMetaObject::Connection link =
        QObject::connect(model, &UnreadMail::passFinished, &popup, &NotifierFormImpl::showPass);
    for (const auto& [login, count] : counts)
        model->record(login, count, QString());
    model->finishPass();
    QObject::disconnect(link);
}

QStringList shownLines(const NotifierFormImpl& popup)
{
    return ui<QTextBrowser>(popup, "mpInfoBrowser")
        ->toPlainText()
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void MailCheckerTest::dovecotPassFillsThePopup()
{
    QVERIFY2(m_dovecot, qPrintable(m_dovecotError));
    storeAccounts({{QStringLiteral("two"), QStringLiteral("freebox")},
                   {QStringLiteral("zero"), QStringLiteral("freebox")},
                   {QStringLiteral("one"), QStringLiteral("wrong")},
                   {QStringLiteral("many"), QStringLiteral("freebox")}});
    NotifierFormImpl popup;
    UnreadMail model;
    MailChecker checker(QStringLiteral("localhost"), m_dovecot->port());
    connect(&checker, &MailChecker::mailboxChecked, &model, &UnreadMail::record);
    connect(&checker, &MailChecker::passFinished, &model, &UnreadMail::finishPass);
    connect(&model, &UnreadMail::passFinished, &popup, &NotifierFormImpl::showPass);
    checker.setCaCertificates(m_dovecot->caCertificates());
    checker.setMailboxes(MailAccounts::credentials());
    QTest::ignoreMessage(QtDebugMsg, "MailChecker : Echec à l'identification.");
    checker.start();
    QTRY_VERIFY_WITH_TIMEOUT(popup.isVisible(), 30000);
    checker.stop();
    // In the store's order: "many" sorts first.
    QCOMPARE(shownLines(popup), (QStringList{QStringLiteral("many : 150 messages non lus."),
                                             QStringLiteral("two : 2 messages non lus.")}));
    QCOMPARE(model.failures(), QStringList{QStringLiteral("one : identifiant refusé")});
}

void MailCheckerTest::popupLines_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("pending");

    QTest::newRow("0") << 0 << QString();
    QTest::newRow("1") << 1 << QStringLiteral("<a href=#demo>demo : 1 message non lu.</a><br>");
    QTest::newRow("2") << 2 << QStringLiteral("<a href=#demo>demo : 2 messages non lus.</a><br>");
}

void MailCheckerTest::popupLines()
{
    QFETCH(int, count);
    QFETCH(QString, pending);
    UnreadMail model;
    model.record(QStringLiteral("demo"), count, QString());
    model.finishPass();
    QString lines;
    for (const auto& [login, unread] : model.unread())
        lines += NotifierFormImpl::line(login, unread);
    QCOMPARE(lines, pending);
}

void MailCheckerTest::popupShowsMailboxesInAccountOrder()
{
    qRegisterMetaType<Unread>();
    NotifierFormImpl popup;
    QCOMPARE(popup.size(), QSize(181, 116));
    QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);
    UnreadMail model;
    QSignalSpy counted(&model, &UnreadMail::passFinished);
    const Unread counts{
        {QStringLiteral("zoe"), 2}, {QStringLiteral("vide"), 0}, {QStringLiteral("alain"), 1}};
    pass(popup, counts, &model);

    QVERIFY(popup.isVisible());
    QVERIFY(!popup.isModal());
    QCOMPARE(shownLines(popup), (QStringList{QStringLiteral("zoe : 2 messages non lus."),
                                             QStringLiteral("alain : 1 message non lu.")}));
    QCOMPARE(counted.size(), 1);
    QCOMPARE(counted[0][0].value<Unread>(),
             (Unread{{QStringLiteral("zoe"), 2}, {QStringLiteral("alain"), 1}}));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(popup.geometry().bottomRight(), area.bottomRight());
}

void MailCheckerTest::popupShowsTheCurrentPicture_data()
{
    QTest::addColumn<Unread>("first");
    QTest::addColumn<bool>("closed"); // the first popup was closed before the second pass
    QTest::addColumn<Unread>("second");
    QTest::addColumn<QStringList>("shown"); // empty: the popup is hidden

    const QString alain1 = QStringLiteral("alain : 1 message non lu.");
    const QString alain2 = QStringLiteral("alain : 2 messages non lus.");
    const QString bea2 = QStringLiteral("bea : 2 messages non lus.");
    QTest::newRow("a pass while shown adds its mailbox")
        << Unread{{QStringLiteral("alain"), 1}} << false
        << Unread{{QStringLiteral("alain"), 1}, {QStringLiteral("bea"), 2}} << QStringList{alain1, bea2};
    QTest::newRow("a pass while shown changes a count")
        << Unread{{QStringLiteral("alain"), 1}, {QStringLiteral("bea"), 2}} << false
        << Unread{{QStringLiteral("alain"), 2}, {QStringLiteral("bea"), 2}} << QStringList{alain2, bea2};
    QTest::newRow("mail read while shown")
        << Unread{{QStringLiteral("alain"), 1}} << false << Unread() << QStringList();
    QTest::newRow("after closing, once each")
        << Unread{{QStringLiteral("alain"), 1}} << true
        << Unread{{QStringLiteral("alain"), 2}, {QStringLiteral("bea"), 2}} << QStringList{alain2, bea2};
}

// Every pass shows the whole picture, each mailbox once with its current count, whether or not
// the popup of an earlier pass is still on screen.
void MailCheckerTest::popupShowsTheCurrentPicture()
{
    QFETCH(Unread, first);
    QFETCH(bool, closed);
    QFETCH(Unread, second);
    QFETCH(QStringList, shown);
    NotifierFormImpl popup;
    pass(popup, first);
    QVERIFY(popup.isVisible());
    auto* timer = popup.findChild<QTimer*>(QStringLiteral("closeTimer"));
    QVERIFY(timer);
    if (closed) {
        popup.reject();
        QVERIFY(!popup.isVisible());
    }
    timer->stop();
    pass(popup, second);
    QCOMPARE(popup.isVisible(), !shown.isEmpty());
    if (!shown.isEmpty()) {
        QCOMPARE(shownLines(popup), shown);
        QVERIFY(timer->isActive()); // news gets its full time on screen
    }
    // Once closed, a pass with the same counts shows them again, once each.
    popup.reject();
    pass(popup, second);
    QCOMPARE(popup.isVisible(), !shown.isEmpty());
    if (!shown.isEmpty())
        QCOMPARE(shownLines(popup), shown);
}

void MailCheckerTest::popupWithoutUnreadMailStaysHidden()
{
    qRegisterMetaType<Unread>();
    NotifierFormImpl popup;
    UnreadMail model;
    QSignalSpy counted(&model, &UnreadMail::passFinished);
    pass(popup, {}, &model);
    pass(popup, {{QStringLiteral("vide"), 0}}, &model);
    QVERIFY(!popup.isVisible());
    QCOMPARE(counted.size(), 2);
    QCOMPARE(counted[1][0].value<Unread>(), Unread());
}

void MailCheckerTest::popupClosesByTimerOrButton()
{
    NotifierFormImpl popup;
    pass(popup, {{QStringLiteral("alain"), 1}});
    auto* timer = popup.findChild<QTimer*>(QStringLiteral("closeTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 8000);
    // Not while the pointer rests on it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), popup.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&popup, &enter);
    QVERIFY(!timer->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&popup, &leave);
    QVERIFY(timer->isActive());
    timer->start(0); // its time has come
    QTRY_VERIFY(!popup.isVisible());

    pass(popup, {{QStringLiteral("alain"), 1}});
    QVERIFY(popup.isVisible());
    emit ui<MyButton>(popup, "mpQuitButton")->clicked();
    QVERIFY(!popup.isVisible());
    QVERIFY(!timer->isActive());
}

void MailCheckerTest::popupLinkOpensTheMailbox()
{
    storeAccounts({{QStringLiteral("demo"), QStringLiteral("freebox")}});
    BrowserStub browser;
    NotifierFormImpl popup;
    pass(popup, {{QStringLiteral("demo"), 2}});
    emit ui<QTextBrowser>(popup, "mpInfoBrowser")->anchorClicked(QUrl(QStringLiteral("#demo")));
    QTRY_COMPARE(browser.urls.size(), 1);
    QVERIFY(popup.isVisible()); // the popup stays

    // The page handed to the browser logs into that mailbox.
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(browser.urls[0])));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    const QByteArray page = reply->readAll();
    QVERIFY2(page.contains("name=\"imapuser\" value=\"demo\""), page.constData());
    QVERIFY(page.contains("name=\"pass\" value=\"freebox\""));
}

void MailCheckerTest::trayBadge()
{
    QPixmap icon(16, 16);
    icon.fill(Qt::blue);
    QCOMPARE(TrayIcon::badged(icon, 0).toImage(), icon.toImage());

    const QImage badged = TrayIcon::badged(icon, 3).toImage();
    QVERIFY(badged.width() >= 16);
    const int side = badged.height() * 11 / 20; // beside the digits, inside the badge
    const QColor corner = badged.pixelColor(badged.width() - side + 5, badged.height() - side / 2);
    const QColor farCorner = badged.pixelColor(2, 2);
    QVERIFY2(corner.red() > 150 && corner.blue() < 100, qPrintable(corner.name())); // the badge
    QCOMPARE(farCorner, QColor(Qt::blue)); // the icon itself, untouched
}

// Each mailbox's last outcome, replaced by every pass; failures read as the tray shows them.
void MailCheckerTest::unreadMailKeepsOutcomes()
{
    UnreadMail model;
    QSignalSpy changed(&model, &UnreadMail::changed);
    model.record(QStringLiteral("alain"), 2, QString());
    model.record(QStringLiteral("bea"), 0, QStringLiteral("identifiant refusé"));
    model.record(QStringLiteral("carl"), 0, QString());
    QCOMPARE(changed.size(), 0); // nothing shows before the pass ends
    model.finishPass();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.unread(), (Unread{{QStringLiteral("alain"), 2}}));
    QCOMPARE(model.failures(), QStringList{QStringLiteral("bea : identifiant refusé")});
    QCOMPARE(model.failureOf(QStringLiteral("bea")), QStringLiteral("identifiant refusé"));
    QVERIFY(model.failureOf(QStringLiteral("alain")).isEmpty());

    TrayIcon tray(QPixmap(), QStringLiteral("Menu Tavlin"), nullptr, nullptr);
    tray.setMailStatus(model.unread(), model.failures());
    QCOMPARE(tray.shownToolTip(), QStringLiteral("Menu Tavlin\nalain : 2\nbea : identifiant refusé"));

    // A mailbox removed since the last pass is gone from the next one.
    model.record(QStringLiteral("alain"), 0, QString());
    model.finishPass();
    QCOMPARE(model.unread(), Unread());
    QVERIFY(model.failures().isEmpty());
    model.clear();
    QCOMPARE(changed.size(), 3);

    model.record(QStringLiteral("alain"), 2, QString());
    model.record(QStringLiteral("bea"), 0, QStringLiteral("identifiant refusé"));
    model.record(QStringLiteral("carl"), 0, QString());
    model.finishPass();
    // A watch down for long shows until a count, even one by a watch made anew since.
    model.setReconnecting(QStringLiteral("carl"), true);
    model.setReconnecting(QStringLiteral("bea"), true); // its refusal says more
    model.setReconnecting(QStringLiteral("gone"), true); // no longer an account
    tray.setMailStatus(model.unread(), model.failures());
    QCOMPARE(tray.shownToolTip(),
             QStringLiteral("Menu Tavlin\nalain : 2\nbea : identifiant refusé\ncarl : reconnexion…"));
    model.update(QStringLiteral("carl"), 1);
    model.update(QStringLiteral("carl"), 0);
    QCOMPARE(model.failures(), QStringList{QStringLiteral("bea : identifiant refusé")});
    changed.clear();
    model.setReconnecting(QStringLiteral("bea"), false);
    model.setReconnecting(QStringLiteral("bea"), false);
    QCOMPARE(changed.size(), 1);
    changed.clear();
    model.setReconnecting(QStringLiteral("gone"), false);
    QCOMPARE(changed.size(), 1);
    model.setReconnecting(QStringLiteral("carl"), true);
    model.clear(); // switched off: nothing is down any more
    model.record(QStringLiteral("carl"), 0, QString());
    model.finishPass();
    QVERIFY(model.failures().isEmpty());
}

// IDLE counts the mailboxes one by one: before a pass gave the whole picture they only show in
// the tray; afterwards a rise announces every mailbox with unread mail, with its current count.
void MailCheckerTest::unreadMailAnnouncesTheWholePicture()
{
    qRegisterMetaType<Unread>();
    UnreadMail model;
    QSignalSpy announced(&model, &UnreadMail::passFinished);
    QSignalSpy changed(&model, &UnreadMail::changed);
    model.update(QStringLiteral("alice"), 2);
    model.update(QStringLiteral("dora"), 1);
    QCOMPARE(announced.size(), 0);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(model.unread(), (Unread{{QStringLiteral("alice"), 2}, {QStringLiteral("dora"), 1}}));

    const QStringList news{QStringLiteral("Jean Martin — Facture de décembre")};
    model.record(QStringLiteral("alice"), 2, QString(), news);
    model.record(QStringLiteral("bob"), 0, QString(), news); // nothing unread: nothing to tell
    model.record(QStringLiteral("dora"), 1, QString());
    model.finishPass();
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced[0][0].value<Unread>(),
             (Unread{{QStringLiteral("alice"), 2}, {QStringLiteral("dora"), 1}}));
    QCOMPARE(model.newMail(), (QHash<QString, QStringList>{{QStringLiteral("alice"), news}}));

    model.update(QStringLiteral("dora"), 3, news);
    QCOMPARE(announced.size(), 2);
    QCOMPARE(announced[1][0].value<Unread>(),
             (Unread{{QStringLiteral("alice"), 2}, {QStringLiteral("dora"), 3}}));
    QCOMPARE(model.newMail().value(QStringLiteral("dora")), news);
    model.update(QStringLiteral("dora"), 3);  // the same count again
    model.update(QStringLiteral("alice"), 1); // read elsewhere
    QCOMPARE(announced.size(), 2);
    QCOMPARE(model.unread(), (Unread{{QStringLiteral("alice"), 1}, {QStringLiteral("dora"), 3}}));

    model.clear(); // switched off and on: a new first pass is awaited
    model.update(QStringLiteral("alice"), 5);
    QCOMPARE(announced.size(), 2);
}

void MailCheckerTest::startupRunsTheCheckerWhenSwitchedOn()
{
    ImapSim sim;
    sim.addDemoMailboxes();
    QVERIFY(sim.listen());
    Settings::setValue(Settings::Key::ImapAddress, QStringLiteral("127.0.0.1"));
    Settings::setValue(Settings::Key::ImapPort, sim.port());
    storeAccounts({{QStringLiteral("demo"), QStringLiteral("freebox")},
                   {QStringLiteral("ancien"), QStringLiteral("oublie")}});
    QTest::ignoreMessage(QtDebugMsg, "MailChecker : Echec à l'identification.");
    {
        Startup off;
        QVERIFY(!off.mailChecker()->isRunning());
    }
    Settings::setValue(Settings::Key::Notification, true);
    QPointer<MailChecker> checker;
    {
        Startup startup;
        checker = startup.mailChecker();
        // Once the passwords are read, which the window does not wait for.
        QTRY_VERIFY_WITH_TIMEOUT(checker->isRunning(), 10000);
        // The first pass reaches the popup from start-up's own server settings.
        QTRY_VERIFY_WITH_TIMEOUT(startup.notifier()->isVisible(), 10000);
        QCOMPARE(shownLines(*startup.notifier()), QStringList{QStringLiteral("demo : 3 messages non lus.")});
        // The pass reports the failure, whatever IDLE told before it.
        QTRY_VERIFY_WITH_TIMEOUT(
            startup.trayIcon()->shownToolTip().endsWith(QStringLiteral("\nancien : identifiant refusé")),
            10000);

        Settings::setValue(Settings::Key::Notification, false);
        QVERIFY(checker->isFinished());
        QVERIFY(!startup.trayIcon()->shownToolTip().contains(QLatin1Char('\n')));
        Settings::setValue(Settings::Key::Notification, true);
        QVERIFY(checker->isRunning());
    } // the exit stops it while it pauses between passes
    QVERIFY(checker.isNull());
}
