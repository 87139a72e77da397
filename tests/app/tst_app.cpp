#include "app/aboutformimpl.h"
#include "app/datetext.h"
#include "app/mainformimpl.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/windowopener.h"
#include "common/testsupport.h"
#include "net/httptransfer.h"
#include "net/scramble.h"
#include "servers.h"
#include "providersim.h"

#include <QDesktopServices>
#include <QFileInfo>

// Receives what the program hands to the desktop instead of a real browser or mail client.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class TestApp : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;

    void useSimulator()
    {
        Settings::setValue(Settings::Key::UseProxy, true);
        Settings::setValue(Settings::Key::ProxyIP, QStringLiteral("127.0.0.1"));
        Settings::setValue(Settings::Key::ProxyPort, QString::number(m_sim.port()));
    }

    int versionRequests() const
    {
        int n = 0;
        for (const QByteArray& r : m_sim.requests())
            n += r.contains("/version.php");
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sim.listen());
        MainFormImpl::setTrayAvailableOverride(1);
    }

    void init()
    {
        TestEnvironment::clearSettings();
        useSimulator();
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        m_sim.clearRequests();
        m_sim.setVersion("2.0");
        DateText::setClock({});
    }

    void settingsNullAndEmpty()
    {
        TestEnvironment::clearSettings();
        QVERIFY(Settings::string(Settings::Key::AccountLogin).isNull());
        Settings::setValue(Settings::Key::AccountLogin, QString());
        QVERIFY(!Settings::string(Settings::Key::AccountLogin).isNull());
        QVERIFY(Settings::string(Settings::Key::AccountLogin).isEmpty());
        QCOMPARE(Settings::integer(Settings::Key::ConnectionType), 0);
        Settings::setValue(Settings::Key::ProxyPort, QStringLiteral("huit"));
        QCOMPARE(Settings::integer(Settings::Key::ProxyPort), 0);
        Settings::setPassword(Settings::Key::AccountPassword, QStringLiteral("abc"));
        QCOMPARE(QSettings().value(Settings::Key::AccountPassword).toString(), scramble(QStringLiteral("abc")));
        QCOMPARE(Settings::password(Settings::Key::AccountPassword), QStringLiteral("abc"));
    }

    void settingsFileIsOwnerOnly()
    {
        const QString file = Settings::fileName();
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        Settings::secureStore();
        const auto loose = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                           QFileDevice::WriteOther;
        QVERIFY(!(QFileInfo(file).permissions() & loose));
        QVERIFY(QFileInfo(file).permissions() & QFileDevice::ReadOwner);
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("jdupont"));
        QVERIFY(!(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
        QVERIFY(!(QFileInfo(QFileInfo(file).absolutePath()).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup)));
    }

    void dateLine_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("line");
        QTest::newRow("1 janvier") << QDate(2027, 1, 1) << QStringLiteral("Nous sommes le 1 janvier 2027");
        QTest::newRow("5 décembre") << QDate(2026, 12, 5) << QStringLiteral("Nous sommes le 5 décembre 2026");
        QTest::newRow("août") << QDate(2026, 8, 15) << QStringLiteral("Nous sommes le 15 août 2026");
        QTest::newRow("février") << QDate(2028, 2, 29) << QStringLiteral("Nous sommes le 29 février 2028");
    }

    void dateLine()
    {
        QFETCH(QDate, date);
        QFETCH(QString, line);
        DateText::setClock([date] { return date; });
        MainFormImpl window;
        window.show();
        QCOMPARE(window.mpInfoLabel->text(), line);
    }

    void hoverShowsDescriptionThenDate()
    {
        DateText::setClock([] { return QDate(2026, 12, 5); });
        MainFormImpl window;
        window.show();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(window.mpInvoiceButton, &enter);
        QCOMPARE(window.mpInfoLabel->text(), QStringLiteral("Vos factures"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window.mpInvoiceButton, &leave);
        QCOMPARE(window.mpInfoLabel->text(), QStringLiteral("Nous sommes le 5 décembre 2026"));
    }

    void telephonyGate_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("Freebox dégroupé") << 0 << false;
        QTest::newRow("Freebox IP/ADSL") << 1 << false;
        QTest::newRow("Sagem dégroupé") << 2 << true;
        QTest::newRow("Sagem IP/ADSL") << 3 << true;
        QTest::newRow("out of range") << 7 << false;
    }

    void telephonyGate()
    {
        QFETCH(int, type);
        QFETCH(bool, blocked);
        Settings::setValue(Settings::Key::ConnectionType, type);
        MainFormImpl window;
        ModalRecorder recorder;
        window.showTel();
        const QString gate = QStringLiteral("Vous ne bénéficiez pas encore du service téléphonie.");
        QCOMPARE(recorder.texts.contains(gate), blocked);
    }

    void updateCheck_data()
    {
        QTest::addColumn<QByteArray>("published");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << QByteArray("2.0") << false;
        QTest::newRow("newer") << QByteArray("2.1") << true;
        QTest::newRow("same with line break") << QByteArray("2.0\n") << true;
        QTest::newRow("10.0 sorts before") << QByteArray("10.0") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void updateCheck()
    {
        QFETCH(QByteArray, published);
        QFETCH(bool, newer);
        m_sim.setVersion(published);
        MainFormImpl window;
        QSignalSpy done(window.findChild<HttpTransfer*>(), &HttpTransfer::done);
        window.show();
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(window.mpUpdateButton->isVisible(), newer);
        QCOMPARE(window.mpInfoLabel->text() == QStringLiteral("Une mise à jour est disponible"), newer);
    }

    void updateCheckFailureIsSilent()
    {
        Settings::setValue(Settings::Key::ProxyPort, QStringLiteral("1"));
        ModalRecorder recorder;
        MainFormImpl window;
        QSignalSpy done(window.findChild<HttpTransfer*>(), &HttpTransfer::done);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^MainFormImpl::httpDone\\(\\) : .+"));
        window.show();
        QVERIFY(done.wait(5000));
        QVERIFY(!window.mpUpdateButton->isVisible());
        QVERIFY(recorder.texts.isEmpty());
    }

    void openerRaisesThenRecreates()
    {
        MainFormImpl window;
        window.aboutTavlin();
        QPointer<AboutFormImpl> first = WindowOpener::instance<AboutFormImpl>();
        QVERIFY(first);
        window.aboutTavlin();
        QCOMPARE(WindowOpener::instance<AboutFormImpl>().data(), first.data());
        first->close();
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 2000);
        QVERIFY(WindowOpener::instance<AboutFormImpl>().isNull());
        window.aboutTavlin();
        QVERIFY(WindowOpener::instance<AboutFormImpl>());
        QVERIFY(WindowOpener::instance<AboutFormImpl>()->isVisible());
        WindowOpener::instance<AboutFormImpl>()->close();
    }

    void autoStartKeepsWindowHidden()
    {
        Settings::setValue(Settings::Key::AutoStart, true);
        Startup startup;
        startup.showMainWindow();
        QVERIFY(!startup.mainWindow()->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(versionRequests(), 0);
        startup.mainWindow()->show();
        QTRY_COMPARE_WITH_TIMEOUT(versionRequests(), 1, 5000);
    }

    void autoStartWithoutTrayShowsWindow()
    {
        Settings::setValue(Settings::Key::AutoStart, true);
        MainFormImpl::setTrayAvailableOverride(0);
        Startup startup;
        startup.showMainWindow();
        QVERIFY(startup.mainWindow()->isVisible());
        startup.mainWindow()->mpIconifyButton->clicked();
        QVERIFY(startup.mainWindow()->isMinimized() || startup.mainWindow()->isVisible());
        MainFormImpl::setTrayAvailableOverride(1);
    }

    void aboutLinks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("failure");
        const QString web = QStringLiteral("Impossible de trouver le navigateur Internet par défaut.");
        const QString mail = QStringLiteral("Impossible de trouver le client mail par défaut.");
        QTest::newRow("contact") << QStringLiteral("mpContactButton") << QStringLiteral("http")
                                 << QStringLiteral("http://" TAVLIN_WEB_HOST "/index.php?section=contact") << web;
        QTest::newRow("donation") << QStringLiteral("mpDonationButton") << QStringLiteral("http")
                                  << QStringLiteral("http://" TAVLIN_WEB_HOST "/index.php?section=soutenir") << web;
        QTest::newRow("first author") << QStringLiteral("mpTobelButton") << QStringLiteral("mailto")
                                      << QStringLiteral("mailto:" TAVLIN_AUTHOR1_MAIL "?subject=tavlin") << mail;
        QTest::newRow("fourth author") << QStringLiteral("mpEdwynButton") << QStringLiteral("mailto")
                                       << QStringLiteral("mailto:" TAVLIN_AUTHOR4_MAIL) << mail;
    }

    void aboutLinks()
    {
        QFETCH(QString, button);
        QFETCH(QString, scheme);
        QFETCH(QString, target);
        QFETCH(QString, failure);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        AboutFormImpl about;
        QCOMPARE(about.mpVersionLabel->text(), QStringLiteral("2.0"));
        ModalRecorder recorder;
        QTest::mouseClick(about.findChild<MyButton*>(button), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(target)});
        QVERIFY(recorder.texts.isEmpty());
        QDesktopServices::unsetUrlHandler(scheme);

        // Nothing can open the target (the handler cannot be invoked): the user is told
        // which kind of program is missing.
        QDesktopServices::setUrlHandler(scheme, &catcher, "missing");
        QTest::mouseClick(about.findChild<MyButton*>(button), Qt::LeftButton, {}, QPoint(2, 2));
        QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(recorder.texts, QStringList{failure});
    }
};

TAVLIN_TEST_MAIN(TestApp)
#include "tst_app.moc"
