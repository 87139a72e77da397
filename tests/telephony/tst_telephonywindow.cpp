/*
 * Tests the telephony settings window against a local provider simulator and, for malformed pages,
 * against a raw server that replays canned HTTP replies. Each test points the stored account at a
 * port, then shows or drives the window. It waits on the PageClient finished signal to count
 * replies, and checks the request paths the server saw, the widgets filled from the pages and the
 * modal texts caught by ModalRecorder. init clears settings and recorded requests before every
 * test, and cleanup requires that no override cursor is left behind. Closing only hides the
 * window, and showing it again reads the pages again.
 */
#include "app/mainformimpl.h"
#include "base/buildconstants.h"
#include "base/settings.h"
#include "common/fixtures.h"
#include "common/testsupport.h"
#include "common/urlcatcher.h"
#include "common/wiretarget.h"
#include "net/pageclient.h"
#include "net/rawserver.h"
#include "providersim.h"
#include "telephony/telephonyformimpl.h"
#include "widgets/pagefailure.h"
#include "widgets/skin.h"
#include "widgets/windowopener.h"

#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTextBrowser>

namespace {

// Reads a file from the telephony fixture folder. A file that cannot be opened yields an empty
// array, which incompletePages treats as a page that is never served.
QByteArray fixtureBytes(const char* name)
{
    QFile file(fixturePath(QStringLiteral("telephony/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTelephonyWindow : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;
    // The port of a listener that is destroyed when initTestCase returns, so connections to it are
    // refused. It is used for the network-failure and failed-save cases.
    quint16 m_closedPort = 0;
    // The alert expected whenever a transfer cannot reach the server at all, as opposed to a page
    // the server refuses.
    const QString m_fetchFailed = QStringLiteral("Impossible de récupérer vos informations auprès de Free.");
    // The service query a save sends when nothing was changed after loading the demo account.
    // Unchecked toggles and empty fields still appear here as empty parameters, for example
    // appsort= and occup=.
    const QString m_serviceAsRead =
        QStringLiteral("&appsort=&renvoi=renvoi&anonymes=anonymes&occup=&instance=instance"
                       "&incon=&transrep=transrep&nonrep=0612345678&delai=15&id=48213");

    // Port 0 selects the simulator's port. A nonzero port, such as m_closedPort or a RawServer
    // port, sends the account's traffic there instead.
    void useAccount(const QString& login, const QString& password = QStringLiteral("freebox"),
                    quint16 port = 0)
    {
        TestEnvironment::useAccount(port ? port : m_sim.port(), login, password);
    }

    // Waits until the window has handled `replies` more replies (pages or failures).
    static bool handle(TelephonyFormImpl* window, int replies)
    {
        // The spy is created before waiting, so only replies finished after this call are counted.
        // This requires the window to own a PageClient child.
        QSignalSpy handled(window->findChild<PageClient*>(), &PageClient::finished);
        // Waits up to five seconds for at least `replies`, then requires exactly that many, so an
        // unexpected extra reply fails the test. A load, for example, is three replies: index,
        // service and notification.
        return QTest::qWaitFor([&] { return handled.size() >= replies; }, 5000) && handled.size() == replies;
    }

    // A window shown and loaded from the simulator.
    std::unique_ptr<TelephonyFormImpl> loaded(const QString& login = QStringLiteral("demo"))
    {
        useAccount(login);
        auto window = std::make_unique<TelephonyFormImpl>();
        window->show();
        // A load that does not reach three replies yields nullptr, which every caller checks with
        // QVERIFY before using the window.
        if (!handle(window.get(), 3))
            return nullptr;
        // Clears the load's three requests, so requestedPaths in the caller lists only what the
        // test itself triggers.
        m_sim.clearRequests();
        return window;
    }

    // Path and query of each request the simulator received, in order.
    QStringList requestedPaths() const
    {
        QStringList paths;
        // Proxied requests carry an absolute URL as their target. This origin prefix is stripped
        // to leave the path and query.
        const QByteArray origin = proxiedTargetBase(Sites::subscriber());
        for (const QByteArray& request : m_sim.requests()) {
            // A request line reads "METHOD target VERSION", so field 1 is the target. value()
            // yields an empty array on a malformed line instead of indexing out of range.
            const QByteArray target = request.split(' ').value(1);
            paths << QString::fromLatin1(target.startsWith(origin) ? target.mid(origin.size()) : target);
        }
        return paths;
    }

    // A toggle's state is shown by its palette's Button colour: green (91, 175, 0) when on, red
    // (196, 0, 0) when off.
    static QColor colourOf(const QPushButton* toggle) { return toggle->palette().color(QPalette::Button); }
    static bool shows(const QPushButton* toggle, const QString& image)
    {
        // Renders the icon at 13x13 and compares it pixel for pixel with the skin image of that
        // name.
        return toggle->icon().pixmap(13, 13).toImage() == Skin::pixmap(image).toImage();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sim.listen());
        // This listener goes out of scope at the end of the function, closing the port whose
        // number is kept.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_closedPort = closed.serverPort();
    }

    void init()
    {
        TestEnvironment::clearSettings();
        m_sim.clearRequests();
    }

    // Every test must leave no override cursor, so a busy cursor set for a transfer has to be
    // restored on failing paths too.
    void cleanup() { QCOMPARE(QApplication::overrideCursor(), nullptr); }

    void loadingChain()
    {
        useAccount(QStringLiteral("demo"));
        TelephonyFormImpl window;
        QCOMPARE(window.objectName(), QStringLiteral("TelephonyFormImpl"));
        // Constructing the window sends nothing. Only showing it starts the load.
        QVERIFY(m_sim.requests().isEmpty());
        window.show();
        QVERIFY(handle(&window, 3));
        // The index page supplies id 48213, which the service and notification requests then
        // carry.
        QCOMPARE(requestedPaths(), (QStringList{"/admin/tel/index.pl?login=demo&pass=freebox",
                                                "/admin/tel/adminservice.pl?id=48213",
                                                "/admin/tel/notification_tel.pl?id=48213"}));

        QList<bool> toggles;
        for (const QPushButton* toggle : window.toggleButtons())
            toggles << toggle->isChecked();
        // The nine toggles, in toggleButtons order, as checked by the demo service page.
        QCOMPARE(toggles, (QList<bool>{false, false, false, true, true, false, true, false, true}));
        const QStringList texts{
            ui<QLineEdit>(window, "mpAppSortEdit")->text(), ui<QLineEdit>(window, "mpOccupEdit")->text(),
            ui<QLineEdit>(window, "mpInconEdit")->text(), ui<QLineEdit>(window, "mpNonRepEdit")->text(),
            ui<QLineEdit>(window, "mpDelaiEdit")->text()};
        QCOMPARE(texts, (QStringList{"", "", "", "0612345678", "15"}));

        const QList<int> types{ui<QComboBox>(window, "mpType1Combo")->currentIndex(),
                               ui<QComboBox>(window, "mpType2Combo")->currentIndex(),
                               ui<QComboBox>(window, "mpType3Combo")->currentIndex(),
                               ui<QComboBox>(window, "mpType4Combo")->currentIndex()};
        // The third select has no option selected: it shows its first, as a browser does.
        QCOMPARE(types, (QList<int>{1, 2, 0, 0}));
        QCOMPARE(ui<QLineEdit>(window, "mpEmail1Edit")->text(), QStringLiteral("jean.dupont@free.fr"));
        // These widgets exist in the form but stay hidden after a load.
        for (QWidget* hidden : {static_cast<QWidget*>(ui<QComboBox>(window, "mpType1Combo")),
                                static_cast<QWidget*>(ui<QLineEdit>(window, "mpEmail4Edit")),
                                static_cast<QWidget*>(ui<QLabel>(window, "mpNotificationLabel"))})
            QVERIFY(hidden->isHidden());

        const QString list = ui<QTextBrowser>(window, "mpMessagesBrowser")->toPlainText().trimmed();
        QVERIFY2(list.startsWith(QStringLiteral("Liste des messages pour le 0145678912")), qPrintable(list));
        QCOMPARE(list.count(QStringLiteral("Écouter")), 3);
        QCOMPARE(list.count(QStringLiteral("Effacer")), 3);
        QVERIFY(shows(ui<QPushButton>(window, "mpAnonymesChkBox"), QStringLiteral("on.png")));
        QCOMPARE(colourOf(ui<QPushButton>(window, "mpAnonymesChkBox")), QColor(91, 175, 0));
        QVERIFY(shows(ui<QPushButton>(window, "mpAbsentChkBox"), QStringLiteral("off.png")));
        QCOMPARE(colourOf(ui<QPushButton>(window, "mpAbsentChkBox")), QColor(196, 0, 0));

        // Closing only hides it. A toggle not saved is not the line's state: showing the window
        // again reads the pages again, and the toggle shows the line's state.
        ui<QPushButton>(window, "mpAbsentChkBox")->setChecked(true);
        // The click lands at (5, 5), inside the button.
        QTest::mouseClick(ui<MyButton>(window, "mpQuitButton"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!window.isVisible());
        QVERIFY(!window.testAttribute(Qt::WA_DeleteOnClose));
        window.show();
        QVERIFY(handle(&window, 3));
        // Three requests from the first load plus three from the second make six, since nothing
        // cleared them in between.
        QCOMPARE(m_sim.requests().size(), 6);
        // The toggle set by hand before closing is overwritten by the state re-read from the page.
        QVERIFY(!ui<QPushButton>(window, "mpAbsentChkBox")->isChecked());
        QVERIFY(ui<QPushButton>(window, "mpTransRepChkBox")->isChecked());
    }

    // WindowOpener keeps one instance. After reject hides it, a second open returns the same
    // pointer and shows it again. It is opened without a parent, so the test deletes it.
    void openedOnceForTheRun()
    {
        useAccount(QStringLiteral("demo"));
        TelephonyFormImpl* window = WindowOpener::open<TelephonyFormImpl>(nullptr);
        QVERIFY(handle(window, 3));
        window->reject();
        QCOMPARE(WindowOpener::open<TelephonyFormImpl>(nullptr), window);
        QVERIFY(window->isVisible());
        delete window;
    }

    void toggles()
    {
        TelephonyFormImpl window;
        // No load happens here. updateToggleButtons styles every toggle as unchecked, and each
        // click then flips both icon and colour.
        window.updateToggleButtons();
        for (QPushButton* toggle : window.toggleButtons()) {
            QCOMPARE(toggle->size(), QSize(17, 17));
            QVERIFY(toggle->isFlat() && toggle->text().isEmpty());
            QVERIFY(shows(toggle, QStringLiteral("off.png")));
            toggle->click();
            QVERIFY2(toggle->isChecked(), qPrintable(toggle->objectName()));
            QVERIFY(shows(toggle, QStringLiteral("on.png")));
            QCOMPARE(colourOf(toggle), QColor(91, 175, 0));
            toggle->click();
            QVERIFY(shows(toggle, QStringLiteral("off.png")));
            QCOMPARE(colourOf(toggle), QColor(196, 0, 0));
        }
    }

    void save_data()
    {
        // A value of 0 or 1 is passed to setChecked as false or true.
        QTest::addColumn<QList<int>>("toggles"); // -1 keeps the toggle as read
        QTest::addColumn<QStringList>("texts");  // appsort, occup, incon, nonrep, delai; null keeps it
        QTest::addColumn<QString>("serviceQuery");
        QTest::addColumn<QString>("notificationQuery"); // null: none sent
        QTest::addColumn<QString>("alert");

        const QString notification =
            QStringLiteral("type1=1&email1=jean.dupont%40free.fr&type2=2&email2=jean.dupont%40free.fr"
                           "&type3=0&email3=&type4=0&email4=&id=48213");
        const QString saved = QStringLiteral("Données sauvegardées.");
        // Nothing changed: both the service and the notification save are sent, and the window
        // reports success.
        QTest::newRow("as read") << QList<int>(9, -1) << QStringList(5, QString()) << m_serviceAsRead
                                 << notification << saved;
        // Unchecked toggles drop their name=value pairs entirely, while empty texts are still sent
        // as empty parameters.
        QTest::newRow("all off, numbers empty")
            << QList<int>(9, 0) << QStringList(5, QStringLiteral(""))
            << "&appsort=&occup=&incon=&nonrep=&delai=&id=48213" << notification << saved;
        // Checking toggle 1 adds derange=derange ahead of appsort, and the '&' typed into the lock
        // code is percent-encoded as %26. The server refuses the service save, so no notification
        // save follows and the alert is the page's error fragment as returned.
        QTest::newRow("refused lock code")
            << QList<int>{-1, 1, -1, -1, -1, -1, -1, -1, -1} << QStringList{"12&3", {}, {}, {}, {}}
            << "&derange=derange&appsort=12%263&renvoi=renvoi&anonymes=anonymes&occup=&instance=instance&"
               "incon="
               "&transrep=transrep&nonrep=0612345678&delai=15&id=48213"
            << QString()
            << "<font color='red'>Erreur : le code de verrouillage doit comporter de 4 à 32 "
               "chiffres.</font><br><br>\n  ";
    }

    void save()
    {
        QFETCH(QList<int>, toggles);
        QFETCH(QStringList, texts);
        QFETCH(QString, serviceQuery);
        QFETCH(QString, notificationQuery);
        QFETCH(QString, alert);
        std::unique_ptr<TelephonyFormImpl> window = loaded();
        QVERIFY(window);
        for (int i = 0; i < 9; ++i) {
            if (toggles[i] >= 0)
                window->toggleButtons()[i]->setChecked(toggles[i]);
        }
        QLineEdit* edits[] = {ui<QLineEdit>(window, "mpAppSortEdit"), ui<QLineEdit>(window, "mpOccupEdit"),
                              ui<QLineEdit>(window, "mpInconEdit"), ui<QLineEdit>(window, "mpNonRepEdit"),
                              ui<QLineEdit>(window, "mpDelaiEdit")};
        for (int i = 0; i < 5; ++i) {
            if (!texts[i].isNull())
                edits[i]->setText(texts[i]);
        }
        ModalRecorder recorder;
        QTest::mouseClick(ui<MyButton>(window, "mpSaveButton"), Qt::LeftButton, {}, QPoint(5, 5));
        // A notification save is sent only after the service save succeeds, so one reply is
        // expected on refusal and two on success.
        const bool bothSaved = !notificationQuery.isNull();
        QVERIFY(handle(window.get(), bothSaved ? 2 : 1));

        QStringList expected{"/admin/tel/adminservice_valid.pl?" + serviceQuery};
        if (bothSaved)
            expected << "/admin/tel/notification_tel_valid.pl?" + notificationQuery;
        QCOMPARE(requestedPaths(), expected);
        QCOMPARE(recorder.texts, QStringList{alert});
        // Saved: hidden. Refused: open, with the values as typed for another try.
        QCOMPARE(window->isVisible(), !bothSaved);
        // A null text keeps the value that was read. The demo appsort is empty, and QString()
        // compares equal to an empty string.
        QCOMPARE(ui<QLineEdit>(window, "mpAppSortEdit")->text(), texts[0].isNull() ? QString() : texts[0]);
    }

    void notificationSaveRefused()
    {
        // This account's notification page holds an invalid second address, and its pages carry id
        // 57904 instead of 48213.
        std::unique_ptr<TelephonyFormImpl> window = loaded(QStringLiteral("emailinvalide"));
        QVERIFY(window);
        QCOMPARE(ui<QLineEdit>(window, "mpEmail2Edit")->text(), QStringLiteral("jean.dupont"));
        ModalRecorder recorder;
        window->saveConfiguration();
        // The service save succeeds and the notification save is refused, which makes two replies
        // with a single error alert.
        QVERIFY(handle(window.get(), 2));
        QCOMPARE(recorder.texts, QStringList{QStringLiteral(
                                     "Une erreur est survenue : l'adresse email 2 n'est pas valide.")});
        QVERIFY(window->isVisible());
        const QStringList paths = requestedPaths();
        QCOMPARE(paths.size(), 2);
        QCOMPARE(paths[1],
                 QStringLiteral("/admin/tel/notification_tel_valid.pl?type1=1&email1=jean.dupont%40free.fr"
                                "&type2=1&email2=jean.dupont&type3=0&email3=&type4=0&email4=&id=57904"));
    }

    void loadingFailures_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("alert");
        // A wrong password makes the index page yield the provider-unavailable alert after a
        // single request.
        QTest::newRow("wrong password") << "mauvais" << false << providerUnavailableMessage();
        QTest::newRow("network failure") << "freebox" << true << m_fetchFailed;
    }

    // The window hides; its next show reads the pages again, since nothing was read.
    void loadingFailures()
    {
        QFETCH(QString, password);
        QFETCH(bool, closedPort);
        QFETCH(QString, alert);
        useAccount(QStringLiteral("demo"), password, closedPort ? m_closedPort : 0);
        ModalRecorder recorder;
        TelephonyFormImpl window;
        window.show();
        QVERIFY(handle(&window, 1));
        QCOMPARE(recorder.texts, QStringList{alert});
        QVERIFY(!window.isVisible());
        // With the closed port, no request ever reaches the simulator.
        QCOMPARE(m_sim.requests().size(), closedPort ? 0 : 1);

        // Restores the working account, so the next show loads all three pages.
        useAccount(QStringLiteral("demo"));
        window.show();
        QVERIFY(handle(&window, 3));
        QVERIFY(ui<QPushButton>(window, "mpTransRepChkBox")->isChecked());
    }

    void incompletePages_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QByteArray>("service");
        QTest::addColumn<QByteArray>("notification"); // empty: never asked for
        QTest::addColumn<int>("loadRequests");
        QTest::addColumn<bool>("loads");

        const QByteArray index = fixtureBytes("index.html");
        const QByteArray service = fixtureBytes("service.html");
        const QByteArray notification = fixtureBytes("notification.html");
        QByteArray noLink = index;
        // Renaming the link means the notification page is never requested, so the load stops at
        // two requests and still succeeds.
        noLink.replace("notification_tel.pl?id=", "autre.pl?id=");
        QByteArray noCheckBox = service;
        // Removing one service check box makes the load fail after two replies, before the
        // notification page is asked for.
        noCheckBox.replace(R"(<input name="identite" type="checkbox" value="identite">)", "");
        QByteArray noSelect = notification;
        noSelect.replace(R"(<select name="type2")", R"(<select name="autre")");
        QByteArray unreadSelect = notification;
        // Putting `selected` before `value` leaves the selected option unread, so the load fails
        // after all three pages.
        unreadSelect.replace(R"(<option value="2" selected>)", R"(<option selected value="2">)");

        QTest::newRow("every page whole") << index << service << notification << 3 << true;
        QTest::newRow("no notification link") << noLink << service << QByteArray() << 2 << true;
        QTest::newRow("a check box missing") << index << noCheckBox << notification << 2 << false;
        QTest::newRow("a select missing") << index << service << noSelect << 3 << false;
        QTest::newRow("a selected option unreadable") << index << service << unreadSelect << 3 << false;
    }

    // Only what was read is saved: a page that lacks an expected option makes the load fail,
    // and a notification page never read is never saved.
    void incompletePages()
    {
        QFETCH(QByteArray, index);
        QFETCH(QByteArray, service);
        QFETCH(QByteArray, notification);
        QFETCH(int, loadRequests);
        QFETCH(bool, loads);
        RawServer server;
        // Replies are queued in order. An empty notification page is skipped, so the two "ok"
        // replies answer the saves that follow.
        for (const QByteArray& page :
             {index, service, notification, QByteArray("<html>ok</html>"), QByteArray("<html>ok</html>")}) {
            if (!page.isEmpty())
                server.addReply("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(page.size()) +
                                "\r\n\r\n" + page);
        }
        useAccount(QStringLiteral("demo"), QStringLiteral("freebox"), server.port());
        ModalRecorder recorder;
        TelephonyFormImpl window;
        window.show();
        QVERIFY(handle(&window, loadRequests));
        QCOMPARE(server.requests.size(), loadRequests);
        // After a failed load, the window hides with the provider alert, and a save sends nothing
        // at all.
        if (!loads) {
            QCOMPARE(recorder.texts, QStringList{providerUnavailableMessage()});
            QVERIFY(!window.isVisible());
            window.saveConfiguration();
            QVERIFY(transfersIdle(&window));
            QCOMPARE(server.requests.size(), loadRequests);
            return;
        }
        QVERIFY(recorder.texts.isEmpty());
        if (notification.isEmpty())
            QVERIFY(ui<QTextBrowser>(window, "mpMessagesBrowser")->toPlainText().trimmed().isEmpty());

        window.saveConfiguration();
        // Only the service page is saved when the notification page was never read. Otherwise both
        // are saved.
        const int saves = notification.isEmpty() ? 1 : 2;
        QVERIFY(handle(&window, saves));
        QCOMPARE(server.requests.size(), loadRequests + saves);
        QVERIFY(server.requests.last().contains(notification.isEmpty() ? "/adminservice_valid.pl?"
                                                                       : "/notification_tel_valid.pl?"));
        QCOMPARE(recorder.texts, QStringList{QStringLiteral("Données sauvegardées.")});
        QVERIFY(!window.isVisible());
    }

    void saveTransferFails()
    {
        std::unique_ptr<TelephonyFormImpl> window = loaded();
        QVERIFY(window);
        // Routes this window's traffic through a proxy on the closed port, so the save transfer
        // fails.
        TestEnvironment::useLoopbackProxy(m_closedPort, window.get());
        ModalRecorder recorder;
        window->saveConfiguration();
        QVERIFY(handle(window.get(), 1));
        QCOMPARE(recorder.texts, QStringList{m_fetchFailed});
        QVERIFY(!window->isVisible());
        // A failed save keeps the toggles as they were read.
        QVERIFY(ui<QPushButton>(window, "mpTransRepChkBox")->isChecked());
    }

    void saveWhileLoadingIsIgnored()
    {
        useAccount(QStringLiteral("demo"));
        TelephonyFormImpl window;
        window.show();
        // This save is issued while the load is still running. Only the three load requests may
        // follow, and none of them may be a "valid" save.
        window.saveConfiguration();
        QVERIFY(handle(&window, 3));
        QCOMPARE(requestedPaths().size(), 3);
        QVERIFY(!requestedPaths().join(' ').contains(QStringLiteral("valid")));
    }

    void showLink()
    {
        std::unique_ptr<TelephonyFormImpl> window = loaded();
        QVERIFY(window);
        UrlCatcher catcher;
        catchWebUrls(&catcher, "open");
        // The relative link is resolved against the subscriber site's /admin/tel/ path and passed
        // to the URL catcher. The message list stays as it was, and the simulator receives no
        // request.
        emit ui<QTextBrowser>(window, "mpMessagesBrowser")
            ->anchorClicked(QUrl(QStringLiteral("ecoute_message.pl?id=48213&msg=2")));
        releaseWebUrls();
        QCOMPARE(catcher.urls,
                 (QList<QUrl>{QUrl(QStringLiteral(TAVLIN_SUBSCRIBER_SCHEME
                                                  "://" TAVLIN_SUBSCRIBER_HOST
                                                  "/admin/tel/ecoute_message.pl?id=48213&msg=2"))}));
        QVERIFY(ui<QTextBrowser>(window, "mpMessagesBrowser")
                    ->toPlainText()
                    .trimmed()
                    .startsWith(QStringLiteral("Liste des messages pour le")));
        QVERIFY(m_sim.requests().isEmpty());
    }

    void offerGate_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("opens");
        // The connection type chooses whether showTel opens the window. Types 0 and 1 open it,
        // while 2 and 3 show an alert and open no window.
        QTest::newRow("Freebox dégroupé") << 0 << true;
        QTest::newRow("Freebox IP/ADSL") << 1 << true;
        QTest::newRow("Sagem dégroupé") << 2 << false;
        QTest::newRow("Sagem IP/ADSL") << 3 << false;
    }

    void offerGate()
    {
        QFETCH(int, type);
        QFETCH(bool, opens);
        useAccount(QStringLiteral("demo"));
        Settings::setValue(Settings::Key::ConnectionType, type);
        MainFormImpl main;
        ModalRecorder recorder;
        main.showTel();
        // QPointer becomes null if no instance exists or the window has been deleted.
        QPointer<TelephonyFormImpl> window = WindowOpener::instance<TelephonyFormImpl>();
        QCOMPARE(!window.isNull(), opens);
        QCOMPARE(recorder.texts.isEmpty(), opens);
        if (window) {
            QVERIFY(handle(window, 3));
            delete window;
        }
    }
};

TAVLIN_TEST_MAIN(TestTelephonyWindow)
#include "tst_telephonywindow.moc"
