/*
 * Exercises the TV-guide remote at three levels: the channel and slot rules on their own, the
 * provider simulator's guide pages fetched by a raw client, and the remote window driven through
 * its buttons with requests routed through a proxy. The shared ProviderSim starts listening on the
 * first init and keeps its port. Its recorded requests are cleared before every test, and init
 * resets settings and points the loopback proxy at it. Cleanup deletes the one remote instance
 * WindowOpener holds and checks that no override cursor was left set. Some tests swap the proxy
 * for a closed port or a RawServer, then check alerts, the kept text and the exact request bytes.
 */
#include "common/testsupport.h"
#include "net/rawserver.h"
#include "providersim.h"
#include "simclient.h"
#include "tvguide/channelrules.h"
#include "tvguide/tvformimpl.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "widgets/windowopener.h"

#include <QBitmap>
#include <QPointer>
#include <QScrollBar>
#include <QTcpServer>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

namespace {
// Upper bound in milliseconds for every QTRY wait on a reply, an alert or a text change.
const int Timeout = 10000;
// Used twice in each proxied request: once in the absolute URL and once in the Host header.
const QByteArray TvHost = TAVLIN_TV_HOST;

void click(QWidget* window, const QString& button)
{
    // Buttons are found by object name, so a renamed button in the form shows up here as a failure
    // naming the missing button.
    auto* key = window->findChild<MyButton*>(button);
    // QVERIFY2 only returns from this helper: the test is marked failed, but the caller's next
    // steps still run.
    QVERIFY2(key, qPrintable(button));
    QTest::mouseClick(key, Qt::LeftButton);
}

// Keys as in the key table: digits, '<' for left and '>' for right.
void press(QWidget* window, const QString& keys)
{
    // Any character that is not a digit and not '<' counts as the right key; "5>" clicks
    // mp5Button, then mpRightButton.
    for (const QChar key : keys) {
        if (key.isDigit())
            click(window, QStringLiteral("mp%1Button").arg(key));
        else
            click(window,
                  key == QLatin1Char('<') ? QStringLiteral("mpLeftButton") : QStringLiteral("mpRightButton"));
    }
}

QByteArray guideRequest(int channel, int slot)
{
    return "GET http://" + TvHost + "/tv.php?chaine=" + QByteArray::number(channel) +
           "&heure=" + QByteArray::number(slot) + " HTTP/1.1\r\nHost: " + TvHost +
           "\r\nContent-Length: 0\r\n\r\n";
}
} // namespace

class TvGuideTest : public QObject
{
    Q_OBJECT

private slots:
    void channelKeys_data();
    void channelKeys();
    void slotTexts_data();
    void slotTexts();

    void guidePages_data();
    void guidePages();

    // QtTest runs init and cleanup around every test function, including the pure-rule tests that
    // open no window.
    void init();
    void cleanup();
    void remoteWindow();
    void keysOnRemote_data();
    void keysOnRemote();
    void scheduleKeys();
    void missingChoice_data();
    void missingChoice();
    void programmeShown();
    void transferFailureKeepsText();
    void errorPageIsNoProgramme_data();
    void errorPageIsNoProgramme();
    void proxyReadAtEachRequest();
    void scrollKeys();
    void closingOnlyHides();

private:
    // Shared by channelKeys and keysOnRemote, so ChannelRules and the remote's buttons are held to
    // the same rows.
    static void keyTable();
    TVFormImpl* openWindow();

    // Shared by the window tests and started once; init listens only while its port is still zero,
    // so the proxy setting written in each init keeps pointing at the same port.
    ProviderSim m_sim;
};

// Keys as typed on the remote: digits, '<' for left and '>' for right.
void TvGuideTest::keyTable()
{
    // Each row gives the keys typed, the label the remote should show and the resulting channel
    // number. Stepping wraps: left from nothing or from 1 gives 999, and right from nothing or
    // from 999 gives 001. Typing keeps only the last three digits, so "1234" gives "234". A digit
    // after a step is appended to the stepped text: "5>" shows "006", and a further "7" shows
    // "067", channel 67. A lone "0" stays unpadded as "0", channel 0.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("channel");

    QTest::newRow("four digits keep the last three") << "1234"
                                                     << "234" << 234;
    QTest::newRow("right from nothing") << ">"
                                        << "001" << 1;
    QTest::newRow("left from nothing") << "<"
                                       << "999" << 999;
    QTest::newRow("right from 999") << "<>"
                                    << "001" << 1;
    QTest::newRow("left from 1") << "1<"
                                 << "999" << 999;
    QTest::newRow("typed then stepped") << "5>"
                                        << "006" << 6;
    QTest::newRow("digit after a step") << "5>7"
                                        << "067" << 67;
    QTest::newRow("leading zeros") << "007"
                                   << "007" << 7;
    QTest::newRow("zero alone") << "0"
                                << "0" << 0;
}

void TvGuideTest::channelKeys_data()
{
    keyTable();
}

void TvGuideTest::channelKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, label);
    QFETCH(int, channel);

    // Starts from a default Channel. Digits go through typeDigit on the text and arrows through
    // step on the number, so each call must return both fields consistent for the next key to
    // build on.
    ChannelRules::Channel shown;
    for (const QChar key : keys) {
        if (key.isDigit())
            shown = ChannelRules::typeDigit(shown.text, key.digitValue());
        else
            shown = ChannelRules::step(shown.number, key == QLatin1Char('<') ? -1 : 1);
    }
    QCOMPARE(shown.text, label);
    QCOMPARE(shown.number, channel);
}

void TvGuideTest::slotTexts_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    // Only slots 1 to 6 have a text, each covering four hours; 0 and 7 give a null string.
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("1") << 1 << "00-04h";
    QTest::newRow("2") << 2 << "04-08h";
    QTest::newRow("3") << 3 << "08-12h";
    QTest::newRow("4") << 4 << "12-16h";
    QTest::newRow("5") << 5 << "16-20h";
    QTest::newRow("6") << 6 << "20-24h";
    QTest::newRow("7") << 7 << QString();
}

void TvGuideTest::slotTexts()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QCOMPARE(ChannelRules::slotText(slot), text);
}

void TvGuideTest::guidePages_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("has");
    QTest::addColumn<QStringList>("hasNot");

    // A page must list the programmes of the requested slot and leave out other slots' programmes
    // on the same channel.
    QTest::newRow("channel 7, 20-24h")
        << ChannelRules::programPath(7, 6).toLatin1() << 200
        << QStringList{"Cinéclub", "20-24h", "La lanterne magique", "Ciné-minuit"}
        << QStringList{"Ciné-journal", "Nuit blanche"};
    QTest::newRow("channel 1, 00-04h")
        << ChannelRules::programPath(1, 1).toLatin1() << 200
        << QStringList{"Première", "00-04h", "Le journal de la nuit", "Reportages"}
        << QStringList{"Histoires naturelles", "Sans filet"};
    // Channel 5 has no guide and gets 404; a missing heure or one above 6 gets 400.
    QTest::newRow("unknown channel") << ChannelRules::programPath(5, 1).toLatin1() << 404 << QStringList{}
                                     << QStringList{};
    QTest::newRow("no slot") << QByteArray("/tv.php?chaine=7") << 400 << QStringList{} << QStringList{};
    QTest::newRow("slot out of range")
        << QByteArray("/tv.php?chaine=7&heure=7") << 400 << QStringList{} << QStringList{};
}

void TvGuideTest::guidePages()
{
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QStringList, has);
    QFETCH(QStringList, hasNot);

    // A local simulator per row leaves the shared m_sim and its recorded requests untouched.
    ProviderSim sim;
    QVERIFY(sim.listen());
    SimClient client(sim.port());
    client.send(SimClient::request(TAVLIN_TV_HOST, path));
    QTRY_COMPARE_WITH_TIMEOUT(client.replies.size(), 1, Timeout);
    QCOMPARE(client.replies[0].status, status);
    // Error statuses must come back as HTML as well; mightBeRichText checks that the body looks
    // like markup.
    QVERIFY(client.replies[0].contentType.startsWith("text/html"));
    const QString page = QString::fromLatin1(client.replies[0].body);
    QVERIFY(Qt::mightBeRichText(page));
    for (const QString& text : has)
        QVERIFY2(page.contains(text), qPrintable(text));
    for (const QString& text : hasNot)
        QVERIFY2(!page.contains(text), qPrintable(text));
}

void TvGuideTest::init()
{
    // Settings are cleared before the proxy is written, so proxy login or password values from an
    // earlier test are gone.
    TestEnvironment::clearSettings();
    if (!m_sim.port())
        QVERIFY(m_sim.listen());
    m_sim.clearRequests();
    TestEnvironment::useLoopbackProxy(m_sim.port());
}

void TvGuideTest::cleanup()
{
    // Deletes whichever remote instance is open so the next test starts with fresh state.
    delete WindowOpener::instance<TVFormImpl>();
    // A transfer that set a wait cursor must have restored it, even after an error.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

TVFormImpl* TvGuideTest::openWindow()
{
    TVFormImpl* window = WindowOpener::open<TVFormImpl>(nullptr);
    // A window that never gets exposed only produces a warning; the test goes on with it.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("remote not exposed");
    return window;
}

void TvGuideTest::remoteWindow()
{
    TVFormImpl* window = openWindow();
    QVERIFY(window->isWindow());
    // 158 by 436 matches the size listed for telecommande.png in the widget tests' image table.
    QCOMPARE(window->windowTitle(), QStringLiteral("Tavlin - Télévision numérique"));
    QCOMPARE(window->size(), QSize(158, 436));
    // The remote's outline: its rounded corners are outside, its middle inside.
    const QRegion outline = window->mask();
    // Both corners fall outside the mask and the centre, at half of 158 by 436, falls inside it.
    QVERIFY(!outline.contains(QPoint(0, 0)));
    QVERIFY(!outline.contains(QPoint(157, 435)));
    QVERIFY(outline.contains(QPoint(79, 218)));
    // Arrow and scroll buttons carry +1 or -1 as their id. A slot button carries its slot number:
    // mp2024Button is slot 6.
    QCOMPARE(ui<MyButton>(window, "mpRightButton")->id(), 1);
    QCOMPARE(ui<MyButton>(window, "mpLeftButton")->id(), -1);
    QCOMPARE(ui<MyButton>(window, "mpUpButton")->id(), 1);
    QCOMPARE(ui<MyButton>(window, "mpDownButton")->id(), -1);
    QCOMPARE(ui<MyButton>(window, "mp2024Button")->id(), 6);
    QVERIFY(ui<QTextEdit>(window, "mpProgramEdit")->toPlainText().isEmpty());
    // A new remote starts with channel 0 and slot 0, both meaning nothing chosen.
    QCOMPARE(window->channel(), 0);
    QCOMPARE(window->slot(), 0);
}

void TvGuideTest::keysOnRemote_data()
{
    keyTable();
}

void TvGuideTest::keysOnRemote()
{
    QFETCH(QString, keys);
    QFETCH(QString, label);
    QFETCH(int, channel);

    TVFormImpl* window = openWindow();
    press(window, keys);
    QCOMPARE(ui<QLabel>(window, "mpChannelLabel")->text(), label);
    QCOMPARE(window->channel(), channel);
}

void TvGuideTest::scheduleKeys()
{
    TVFormImpl* window = openWindow();
    // Ordered by slot, so index i is slot i + 1; each click must update both the label and slot().
    const QStringList keys = {"mp0004Button", "mp0408Button", "mp0812Button",
                              "mp1216Button", "mp1620Button", "mp2024Button"};
    for (int i = 0; i < keys.size(); ++i) {
        click(window, keys[i]);
        QCOMPARE(ui<QLabel>(window, "mpScheduleLabel")->text(), ChannelRules::slotText(i + 1));
        QCOMPARE(window->slot(), i + 1);
    }
}

void TvGuideTest::missingChoice_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("slotKey");
    // Channel 0 counts as no channel, even with a slot chosen, so all three rows end in the same
    // alert.
    QTest::newRow("nothing chosen") << QString() << QString();
    QTest::newRow("zero alone") << "0"
                                << "mp2024Button";
    QTest::newRow("channel without slot") << "7" << QString();
}

void TvGuideTest::missingChoice()
{
    QFETCH(QString, keys);
    QFETCH(QString, slotKey);

    // Created before the window so it records the alert raised by OK.
    ModalRecorder modals;
    TVFormImpl* window = openWindow();
    press(window, keys);
    if (!slotKey.isEmpty())
        click(window, slotKey);
    click(window, QStringLiteral("mpOKButton"));
    QCOMPARE(modals.texts, QStringList{QStringLiteral("Vous devez choisir une chaîne et un horaire.")});
    QVERIFY(transfersIdle(window));
    // No request reaches the simulator when the choice is incomplete.
    QVERIFY(m_sim.requests().isEmpty());
}

// A long reply, then a shorter one: only the second shows.
void TvGuideTest::programmeShown()
{
    TVFormImpl* window = openWindow();
    // The first reply is for channel 7 in slot 6. Its markup must be rendered, not shown: no
    // literal "<b>" in the plain text, but bold weight in the HTML.
    press(window, QStringLiteral("7"));
    click(window, QStringLiteral("mp2024Button"));
    click(window, QStringLiteral("mpOKButton"));
    QTRY_VERIFY_WITH_TIMEOUT(
        ui<QTextEdit>(window, "mpProgramEdit")->toPlainText().contains("La lanterne magique"), Timeout);
    QVERIFY(!ui<QTextEdit>(window, "mpProgramEdit")->toPlainText().contains(QStringLiteral("<b>")));
    QVERIFY(ui<QTextEdit>(window, "mpProgramEdit")->toHtml().contains(QStringLiteral("font-weight")));

    // After "7", typing "001" gives "7001", which keeps the last three digits: "001", channel 1.
    press(window, QStringLiteral("001"));
    click(window, QStringLiteral("mp0004Button"));
    click(window, QStringLiteral("mpOKButton"));
    QTRY_VERIFY_WITH_TIMEOUT(ui<QTextEdit>(window, "mpProgramEdit")->toPlainText().contains("Reportages"),
                             Timeout);
    const QString text = ui<QTextEdit>(window, "mpProgramEdit")->toPlainText();
    // The second page replaces the first completely; none of the channel 7 titles may remain.
    QVERIFY2(!text.contains(QStringLiteral("Ciné-minuit")) && !text.contains(QStringLiteral("Cinéclub")),
             qPrintable(text));
    // Exactly two requests, in click order, each in the form guideRequest builds.
    QCOMPARE(m_sim.requests(), (QList<QByteArray>{guideRequest(7, 6), guideRequest(1, 1)}));
}

void TvGuideTest::transferFailureKeepsText()
{
    TVFormImpl* window = openWindow();
    press(window, QStringLiteral("2"));
    click(window, QStringLiteral("mp1216Button"));
    click(window, QStringLiteral("mpOKButton"));
    QTRY_VERIFY_WITH_TIMEOUT(ui<QTextEdit>(window, "mpProgramEdit")->toPlainText().contains("Deuxième Vague"),
                             Timeout);
    const QString shown = ui<QTextEdit>(window, "mpProgramEdit")->toPlainText();

    ModalRecorder modals;
    QTcpServer closed;
    // Listening and then closing frees a local port that refuses connections, so the next transfer
    // fails at connect.
    closed.listen(QHostAddress::LocalHost);
    // Takes the window as well as the port, unlike the call in init.
    TestEnvironment::useLoopbackProxy(closed.serverPort(), window);
    closed.close();
    // OK reuses the channel 2, slot 4 choice already made.
    click(window, QStringLiteral("mpOKButton"));
    QTRY_COMPARE_WITH_TIMEOUT(modals.texts.size(), 1, Timeout);
    const QString prefix = QStringLiteral("Impossible de récupérer le programme TV : ");
    // The transfer's own reason follows.
    QVERIFY2(modals.texts[0].startsWith(prefix) && modals.texts[0].size() > prefix.size(),
             qPrintable(modals.texts[0]));
    // After a failure the last programme stays on screen and the remote stays open.
    QCOMPARE(ui<QTextEdit>(window, "mpProgramEdit")->toPlainText(), shown);
    QVERIFY(window->isVisible());
}

// What a server says about an error is not the programme: the usual alert, the text kept.
void TvGuideTest::errorPageIsNoProgramme_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");

    // The 404 reply has an HTML body and the 500 reply has plain text. Neither may be shown as a
    // programme.
    QTest::newRow("not found") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n"
                                             "Content-Length: 32\r\n\r\n<html><h1>Not Found</h1></html>\n")
                               << 404;
    QTest::newRow("server error") << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 21\r\n"
                                                "\r\nInternal Server Error")
                                  << 500;
    // A redirect is reported by its status like the other errors; the proxy sees only one request.
    QTest::newRow("a portal's redirect")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://portail.example/\r\nContent-Length: 15\r\n"
                      "\r\nConnectez-vous.")
        << 302;
}

void TvGuideTest::errorPageIsNoProgramme()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    TVFormImpl* window = openWindow();
    press(window, QStringLiteral("2"));
    click(window, QStringLiteral("mp1216Button"));
    click(window, QStringLiteral("mpOKButton"));
    QTRY_VERIFY_WITH_TIMEOUT(ui<QTextEdit>(window, "mpProgramEdit")->toPlainText().contains("Deuxième Vague"),
                             Timeout);
    const QString shown = ui<QTextEdit>(window, "mpProgramEdit")->toPlainText();

    RawServer proxy;
    proxy.addReply(answer);
    // Only the proxy changes here; the remote already exists, so it must read the new proxy when
    // OK is clicked.
    TestEnvironment::useProxyAt(proxy.port());
    ModalRecorder modals;
    click(window, QStringLiteral("mpOKButton"));
    QTRY_COMPARE_WITH_TIMEOUT(modals.texts.size(), 1, Timeout);
    // The message gives the numeric status after the usual prefix; each row expects its own
    // status.
    QCOMPARE(modals.texts[0], QStringLiteral("Impossible de récupérer le programme TV : Le serveur a répondu par "
                                             "le statut %1")
                                  .arg(status));
    QCOMPARE(ui<QTextEdit>(window, "mpProgramEdit")->toPlainText(), shown);
    // Exactly one request for channel 2, slot 4, which also shows that the 302 was not followed.
    QCOMPARE(proxy.requests, QList<QByteArray>{guideRequest(2, 4)});
}

// The remote lives for the whole run: each OK goes through the proxy set at that moment, with
// the proxy's password as it is known then.
void TvGuideTest::proxyReadAtEachRequest()
{
    TVFormImpl* window = openWindow();
    press(window, QStringLiteral("7"));
    click(window, QStringLiteral("mp2024Button"));
    click(window, QStringLiteral("mpOKButton"));
    QTRY_VERIFY_WITH_TIMEOUT(
        ui<QTextEdit>(window, "mpProgramEdit")->toPlainText().contains("La lanterne magique"), Timeout);
    // The first OK went through the loopback proxy to the simulator.
    QCOMPARE(m_sim.requests().size(), 1);

    RawServer proxy;
    proxy.addReply("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nAutre proxy.");
    TestEnvironment::useProxyAt(proxy.port());
    // Login and password are stored after the window opened; the next request must carry them.
    Settings::setValue(Settings::Key::ProxyLogin, QStringLiteral("jean"));
    Settings::setPassword(Settings::Key::ProxyPassword, QStringLiteral("s3cret"));
    click(window, QStringLiteral("mpOKButton"));
    // The proxy's plain 12-byte body replaces the whole text, and the simulator sees no second
    // request.
    QTRY_COMPARE_WITH_TIMEOUT(ui<QTextEdit>(window, "mpProgramEdit")->toPlainText(),
                              QStringLiteral("Autre proxy."), Timeout);
    QCOMPARE(m_sim.requests().size(), 1);
    const QByteArray request = guideRequest(7, 6);
    // chopped(21) cuts "Content-Length: 0\r\n\r\n" from guideRequest(7, 6), leaving the text up to
    // the Host line's "\r\n". The Proxy-Authorization header is inserted there, with the base64 of
    // login:password, and the cut header is added back.
    QCOMPARE(proxy.requests, QList<QByteArray>{request.chopped(21) + "Proxy-Authorization: Basic " +
                                               QByteArray("jean:s3cret").toBase64() +
                                               "\r\nContent-Length: 0\r\n\r\n"});
}

void TvGuideTest::scrollKeys()
{
    TVFormImpl* window = openWindow();
    QStringList lines;
    // 40 lines overflow the edit, so the scroll bar has a range to move in.
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("ligne %1").arg(i);
    ui<QTextEdit>(window, "mpProgramEdit")->setPlainText(lines.join(QLatin1Char('\n')));
    QScrollBar* bar = ui<QTextEdit>(window, "mpProgramEdit")->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    click(window, QStringLiteral("mpDownButton"));
    click(window, QStringLiteral("mpDownButton"));
    // Each down click adds one singleStep and each up click removes one: two down and one up leave
    // one step.
    QCOMPARE(bar->value(), 2 * bar->singleStep());
    click(window, QStringLiteral("mpUpButton"));
    QCOMPARE(bar->value(), bar->singleStep());
}

void TvGuideTest::closingOnlyHides()
{
    QPointer<TVFormImpl> window = openWindow();
    // Channel "42" and slot 08-12h are set before quitting so that reopening can show they were
    // kept.
    press(window, QStringLiteral("42"));
    click(window, QStringLiteral("mp0812Button"));
    click(window, QStringLiteral("mpQuitButton"));
    QVERIFY(!window->isVisible());
    // Runs pending deleteLater calls; if quitting had scheduled a delete, the QPointer would now
    // be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    // Opening again returns the same object, visible again and with its labels unchanged.
    QCOMPARE(WindowOpener::open<TVFormImpl>(nullptr), window.data());
    QVERIFY(window->isVisible());
    QCOMPARE(ui<QLabel>(window, "mpChannelLabel")->text(), QStringLiteral("42"));
    QCOMPARE(ui<QLabel>(window, "mpScheduleLabel")->text(), QStringLiteral("08-12h"));
}

TAVLIN_TEST_MAIN(TvGuideTest)
#include "tst_tvguide.moc"
