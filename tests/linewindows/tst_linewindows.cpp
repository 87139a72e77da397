/*
 * Drives the line characteristics and activation windows end to end against three local servers:
 * the provider simulator, a port nobody listens on, and a server that answers with an empty body.
 * Each test picks a server through the account settings, opens a window through WindowOpener, and
 * watches its HttpTransfer, alerts, clipboard and archive file. init clears the settings and the
 * simulator's request log before each test. cleanup deletes every top-level window and requires
 * the wait cursor to be gone, so no test leaves state for the next.
 */
#include "app/mainformimpl.h"
#include "app/trayprobe.h"
#include "base/buildconstants.h"
#include "base/datetext.h"
#include "base/settings.h"
#include "common/testsupport.h"
#include "common/wiretarget.h"
#include "line/activationformimpl.h"
#include "line/featuresformimpl.h"
#include "net/httptransfer.h"
#include "providersim.h"
#include "widgets/windowopener.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>

// Answers every connection with a 200 reply that has no body.
class EmptyReplyServer : public QTcpServer
{
public:
    // Listens on any free localhost port; each chunk a client sends is read away and answered with
    // a bodiless 200, so the client sees success with nothing to parse.
    EmptyReplyServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = nextPendingConnection();
            // The socket is the context of the connection, so the handler goes away with the
            // socket.
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
            });
        });
    }
};

class TestLineWindows : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;
    EmptyReplyServer m_emptyReply;
    // initTestCase fills this with the port of a server that is destroyed right afterwards, which
    // leaves the port closed.
    quint16 m_closedPort = 0;

    // 0: the simulator, 1: a closed port, 2: a server that replies without a body.
    quint16 serverPort(int server) const
    {
        // Any value other than 1 or 2 selects the simulator.
        return server == 1 ? m_closedPort : server == 2 ? m_emptyReply.serverPort() : m_sim.port();
    }
    // Alert text is compared exactly, including the run of 23 spaces after the break tag.
    const QString m_unavailable =
        QStringLiteral("Les informations sont actuellement indisponibles sur le serveur de free <BR>") +
        QString(23, QLatin1Char(' ')) +
        QStringLiteral("ou votre identifiant et votre mot de passe sont incorrects.");

    void useAccount(const QString& login, const QString& password = QStringLiteral("freebox"),
                    quint16 port = 0)
    {
        // A port of 0 selects the simulator.
        TestEnvironment::useAccount(port ? port : m_sim.port(), login, password);
    }

    // Opens the window of kind W and waits until its reply has been handled.
    template <class W> QPointer<W> openAndWait()
    {
        TrayProbe::setOverride(1);
        QPointer<W> window = WindowOpener::open<W>(nullptr);
        // The template keyword is needed because W is a dependent type.
        HttpTransfer* http = window->template findChild<HttpTransfer*>();
        QSignalSpy done(http, &HttpTransfer::done);
        // Returns null if no reply is handled within five seconds, so callers must check the
        // pointer first.
        if (!done.wait(5000))
            return nullptr;
        // Lets events queued by the done handlers run before the window is inspected.
        QCoreApplication::processEvents();
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sim.listen());
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // closed goes out of scope at the end of this function, so nothing listens on the recorded
        // port afterwards.
        m_closedPort = closed.serverPort();
    }

    void init()
    {
        TestEnvironment::clearSettings();
        m_sim.clearRequests();
    }

    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        // Delivers the deferred deletes now, so the windows are gone before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A window that exits without restoring its wait cursor fails here.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void featuresWidth_data()
    {
        QTest::addColumn<int>("offerType");
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("widthBefore");
        QTest::addColumn<int>("widthAfter");
        // Connection type 0 starts wide and narrows when the page lacks details, as nondegroupe
        // does; the other types start narrow and stay narrow.
        QTest::newRow("type 0, unbundled") << 0 << "demo" << 806 << 806;
        QTest::newRow("type 0, not unbundled") << 0 << "nondegroupe" << 806 << 380;
        QTest::newRow("type 1") << 1 << "demo" << 380 << 380;
        QTest::newRow("type 3") << 3 << "nondegroupe" << 380 << 380;
    }

    void featuresWidth()
    {
        QFETCH(int, offerType);
        QFETCH(QString, login);
        QFETCH(int, widthBefore);
        QFETCH(int, widthAfter);
        useAccount(login);
        Settings::setValue(Settings::Key::ConnectionType, offerType);
        // The window is opened directly, so its width can be read before the reply arrives.
        QPointer<FeaturesFormImpl> window = WindowOpener::open<FeaturesFormImpl>(nullptr);
        QCOMPARE(window->width(), widthBefore);
        // Until the reply arrives, the copy button is disabled and the DNS label shows only its
        // caption.
        QVERIFY(!ui<MyButton>(window, "mpCopyButton")->isEnabled());
        const QString dnsCaption = QStringLiteral("Personnalisation DNS : ");
        QCOMPARE(ui<QLabel>(window, "mpDNSLabel")->text(), dnsCaption);
        QSignalSpy done(window->findChild<HttpTransfer*>(), &HttpTransfer::done);
        QVERIFY(done.wait(5000));
        QVERIFY(window);
        QCOMPARE(window->width(), widthAfter);
        QVERIFY(ui<MyButton>(window, "mpCopyButton")->isEnabled());
        QVERIFY(ui<QLabel>(window, "mpTelNumberLabel")
                    ->text()
                    .startsWith(QStringLiteral("Ligne téléphonique : ")));
        // The caption reads the same once the name is appended to it.
        const QString dns = ui<QLabel>(window, "mpDNSLabel")->text();
        QVERIFY2(dns.startsWith(dnsCaption) && dns.size() > dnsCaption.size(), qPrintable(dns));
        // The NRA label sits at 325 in narrow windows for logins other than demo, such as type 3
        // with nondegroupe, and at 340 otherwise, including the narrow type 1 demo window.
        QCOMPARE(ui<QLabel>(window, "mpNRALabel")->y(), widthAfter == 380 && login != "demo" ? 325 : 340);
    }

    void featuresFailures_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("server"); // 0 simulator, 1 closed port, 2 empty reply
        QTest::addColumn<QString>("alert");
        const QString failed =
            QStringLiteral("Impossible de récupérer vos caractéristiques de ligne auprès de Free.");
        QTest::newRow("wrong password") << "demo"
                                        << "mauvais" << 0 << m_unavailable;
        QTest::newRow("network failure") << "demo"
                                         << "freebox" << 1 << failed;
        QTest::newRow("empty reply") << "demo"
                                     << "freebox" << 2 << failed;
    }

    void featuresFailures()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, server);
        QFETCH(QString, alert);
        useAccount(login, password, serverPort(server));
        ModalRecorder recorder;
        QPointer<FeaturesFormImpl> window = WindowOpener::open<FeaturesFormImpl>(nullptr);
        // Exactly one modal alert with the expected text must be recorded.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.texts, QStringList{alert}, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 2000);
        // After the alert, the window closes itself and WindowOpener no longer holds it.
        QVERIFY(WindowOpener::instance<FeaturesFormImpl>().isNull());
    }

    void featuresCopyTwice()
    {
        useAccount(QStringLiteral("demo"));
        QPointer<FeaturesFormImpl> window = openAndWait<FeaturesFormImpl>();
        QVERIFY(window);
        QTest::mouseClick(ui<MyButton>(window, "mpCopyButton"), Qt::LeftButton, {}, QPoint(5, 5));
        const QString first = QApplication::clipboard()->text();
        QVERIFY(first.startsWith(QStringLiteral("Ligne téléphonique : ")));
        QVERIFY(first.contains(QStringLiteral("\r\nRaccordé en offre : ")));
        // The summary is followed by the plain text of the DSLAM table.
        QVERIFY(first.contains(QStringLiteral("Etat de la synchronisation")));
        // Clearing the clipboard between clicks shows that the second click writes again and
        // produces the same text.
        QApplication::clipboard()->clear();
        QTest::mouseClick(ui<MyButton>(window, "mpCopyButton"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QApplication::clipboard()->text(), first);
    }

    void featuresOpenedTwiceFetchesOnce()
    {
        useAccount(QStringLiteral("demo"));
        QPointer<FeaturesFormImpl> window = openAndWait<FeaturesFormImpl>();
        QVERIFY(window);
        // Opening again returns the existing window rather than a new one.
        QCOMPARE(WindowOpener::open<FeaturesFormImpl>(nullptr), window.data());
        QCoreApplication::processEvents();
        int fetches = 0;
        // Counts requests for the features page; the second open must not fetch again.
        for (const QByteArray& r : m_sim.requests())
            fetches += r.contains("suivi_techgrrr.pl");
        QCOMPARE(fetches, 1);
        // The first request line carries the proxied subscriber base, the path, and the
        // credentials in the query.
        QVERIFY(m_sim.requests().first().startsWith(
            "GET " + proxiedTargetBase(Sites::subscriber()) +
            "/suivi/suivi_techgrrr.pl?login=demo&pass=freebox HTTP/1.1\r\n"));
    }

    void featuresArchive_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::newRow("option on") << true;
        QTest::newRow("option off") << false;
    }

    void featuresArchive()
    {
        QFETCH(bool, archive);
        QTemporaryDir work;
        const QString previous = QDir::currentPath();
        // The archive is written relative to the current directory, so the test runs inside a
        // temporary one.
        QDir::setCurrent(work.path());
        QDir().mkdir(QStringLiteral("Caractéristiques de ligne"));
        QFile templ(QStringLiteral("Caractéristiques de ligne/template.html"));
        QVERIFY(templ.open(QIODevice::WriteOnly));
        templ.write("$tel_number|$date");
        templ.close();
        // A fixed clock makes the archive file name and the date text predictable.
        DateText::setClock([] { return QDate(2027, 1, 1); });
        useAccount(QStringLiteral("demo"));
        Settings::setValue(Settings::Key::Archivage, archive);

        QPointer<FeaturesFormImpl> window = openAndWait<FeaturesFormImpl>();
        QFile written(QStringLiteral("Caractéristiques de ligne/1-1-2027.html"));
        const bool exists = written.exists();
        const bool opened = written.open(QIODevice::ReadOnly);
        const QString content = QString::fromLatin1(written.readAll());
        // The clock and directory are restored before any check, because a failing QVERIFY returns
        // at once and would leave them changed.
        DateText::setClock({});
        QDir::setCurrent(previous);
        QVERIFY(window);
        QCOMPARE(exists, archive);
        if (archive) {
            QVERIFY(opened);
            const QString number =
                ui<QLabel>(window, "mpTelNumberLabel")->text().section(QStringLiteral(" : "), 1);
            // The template "$tel_number|$date" becomes the number shown in the label, a bar, and
            // the date text.
            QCOMPARE(content, number + QStringLiteral("|1 janvier 2027"));
        }
    }

    void activationShowsSteps()
    {
        useAccount(QStringLiteral("demo"));
        QPointer<ActivationFormImpl> window = openAndWait<ActivationFormImpl>();
        QVERIFY(window);
        QVERIFY(ui<MyButton>(window, "mpCopyButton")->isEnabled());
        const QString html = ui<QTextEdit>(window, "mpActivationEdit")->toHtml();
        QVERIFY(html.contains(QStringLiteral("rouge_1.png")));
        // The page's /img/ step paths are absent from the shown HTML, and rouge_1.png resolves as
        // an image resource of the document.
        QVERIFY(!html.contains(QStringLiteral("/img/1_")));
        // The step pictures come from the skin.
        QVERIFY(ui<QTextEdit>(window, "mpActivationEdit")
                    ->document()
                    ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("rouge_1.png")))
                    .isValid());
        QTest::mouseClick(ui<MyButton>(window, "mpCopyButton"), Qt::LeftButton, {}, QPoint(5, 5));
        const QString first = QApplication::clipboard()->text();
        QVERIFY(!first.isEmpty());
        QVERIFY(first.contains(QStringLiteral("tape")));
        // The step pictures are not text.
        QVERIFY(!first.contains(QChar::ObjectReplacementCharacter));
        QTest::mouseClick(ui<MyButton>(window, "mpCopyButton"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QApplication::clipboard()->text(), first);
    }

    void closedWhileLoading_data()
    {
        QTest::addColumn<bool>("activation");
        QTest::newRow("line characteristics") << false;
        QTest::newRow("activation") << true;
    }

    // The reply never comes once the window is gone: its wait cursor must go with it.
    void closedWhileLoading()
    {
        QFETCH(bool, activation);
        QTcpServer silent;
        // This server never replies, so the fetch stays pending.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        useAccount(QStringLiteral("demo"), QStringLiteral("freebox"), silent.serverPort());
        // Both windows are handled as QDialog, so one pointer serves either row.
        QPointer<QDialog> window =
            activation ? static_cast<QDialog*>(WindowOpener::open<ActivationFormImpl>(nullptr))
                       : static_cast<QDialog*>(WindowOpener::open<FeaturesFormImpl>(nullptr));
        // The wait cursor appearing shows that the fetch has started.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::overrideCursor() != nullptr, 2000);
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 2000);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void activationFailures_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("server");
        QTest::addColumn<QString>("alert");
        const QString failed =
            QStringLiteral("Impossible de récupérer vos informations de suivi auprès de Free.");
        QTest::newRow("wrong password") << "mauvais" << 0 << m_unavailable;
        QTest::newRow("network failure") << "freebox" << 1 << failed;
        QTest::newRow("empty reply") << "freebox" << 2 << failed;
    }

    void activationFailures()
    {
        QFETCH(QString, password);
        QFETCH(int, server);
        QFETCH(QString, alert);
        useAccount(QStringLiteral("demo"), password, serverPort(server));
        ModalRecorder recorder;
        QPointer<ActivationFormImpl> window = WindowOpener::open<ActivationFormImpl>(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.texts, QStringList{alert}, 5000);
        // As with the features window, the window must close itself after the alert.
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 2000);
    }

    void lineButtonFollowsOptionAndAccount_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("lineInfo");
        QTest::addColumn<QString>("opened");
        // Removing only the login or only the password still opens a line window; with neither,
        // the configuration window opens, and with no LineInfo option the features window is
        // chosen.
        QTest::newRow("login only, features") << true << false << "features"
                                              << "FeaturesFormImpl";
        QTest::newRow("password only, activation") << false << true << "activation"
                                                   << "ActivationFormImpl";
        QTest::newRow("absent option") << true << true << QString() << "FeaturesFormImpl";
        QTest::newRow("no account") << false << false << "features"
                                    << "ConfigurationFormImpl";
    }

    void lineButtonFollowsOptionAndAccount()
    {
        QFETCH(bool, login);
        QFETCH(bool, password);
        QFETCH(QString, lineInfo);
        QFETCH(QString, opened);
        useAccount(QStringLiteral("demo"));
        if (!login)
            Settings::remove(Settings::Key::AccountLogin);
        if (!password)
            Settings::remove(Settings::Key::AccountPassword);
        if (!lineInfo.isNull())
            Settings::setValue(Settings::Key::LineInfo, lineInfo);
        ModalRecorder recorder;
        MainFormImpl main;
        main.showLineFeatures();
        QStringList windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                windows << w->objectName();
        QVERIFY2(windows.contains(opened), qPrintable(windows.join(',')));
        // Waits for any fetch started here to end, so cleanup's cursor check does not fail.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::overrideCursor() == nullptr, true, 5000);
    }
};

TAVLIN_TEST_MAIN(TestLineWindows)
#include "tst_linewindows.moc"
