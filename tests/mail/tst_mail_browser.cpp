// The webmail launcher end to end: a real browser reads the launched page from loopback, the
// page posts itself to the simulator's stand-in webmail, and the fields arrive as typed.
#include "common/testsupport.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "mail/webmail.h"
#include "providersim.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

namespace {

const int BrowserTimeout = 90000;

using Fields = QList<QPair<QString, QString>>;

// The form as the browser encoded it: ISO-8859-1, the page's encoding, "+" for blanks.
Fields formFields(const QByteArray& body)
{
    Fields fields;
    for (QByteArray pair : body.split('&')) {
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        fields.append({QString::fromLatin1(QByteArray::fromPercentEncoding(pair.left(eq))),
                       QString::fromLatin1(QByteArray::fromPercentEncoding(pair.mid(eq + 1)))});
    }
    return fields;
}

QByteArray loginPost(const QList<QByteArray>& requests)
{
    for (const QByteArray& request : requests) {
        if (request.startsWith("POST /horde/imp/redirect.php "))
            return request.mid(request.indexOf("\r\n\r\n") + 4);
    }
    return QByteArray();
}

} // namespace

class MailBrowserTest : public QObject
{
    Q_OBJECT

public slots:
    // Takes the desktop's place: the launched address goes to headless Chromium.
    void open(const QUrl& url)
    {
        m_profile.reset(new QTemporaryDir);
        const QStringList arguments = {
            QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
            QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + m_profile->path(),
            // Only loopback is reached: anything else goes to a proxy that is not there.
            QStringLiteral("--proxy-server=127.0.0.1:9"), QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"), QStringLiteral("--virtual-time-budget=5000"),
            QStringLiteral("--dump-dom"), url.toString()};
        m_browser.start(m_chromium, arguments);
    }

private slots:
    void initTestCase()
    {
        m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        QVERIFY2(!m_chromium.isEmpty(), "chromium is missing: scripts/install-deps.sh installs it");
        QVERIFY(m_sim.listen());
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    void loginPostedAsTyped()
    {
        // As the demo does: the form posts to the simulator by its loopback address.
        Settings::setValue(Settings::Key::WebmailHost,
                           QStringLiteral("http://127.0.0.1:%1").arg(m_sim.port()));
        const QString password = QStringLiteral("p\"a&ss \u00e9<t>'");
        QWidget window;
        Webmail::open(&window, QStringLiteral("jean.dupont"), password);
        QCOMPARE(m_browser.state() == QProcess::NotRunning, false);
        QTRY_VERIFY_WITH_TIMEOUT(m_browser.state() == QProcess::NotRunning, BrowserTimeout);
        const QByteArray dom = m_browser.readAllStandardOutput();

        QVERIFY2(dom.contains("<h1 id=\"mailbox\">jean.dupont@" TAVLIN_MAIL_DOMAIN "</h1>"),
                 (dom + m_browser.readAllStandardError()).constData());
        const Fields expected = {
            {"imapuser", "jean.dupont"}, {"pass", password}, {"actionID", "105"},   {"url", ""},
            {"mailbox", "INBOX"},        {"server", "imap"}, {"folders", "INBOX/"}, {"new_lang", "fr_FR"},
            {"actionID", "105"}};
        QCOMPARE(formFields(loginPost(m_sim.requests())), expected);
    }

private:
    ProviderSim m_sim;
    QString m_chromium;
    QProcess m_browser;
    std::unique_ptr<QTemporaryDir> m_profile;
};

TAVLIN_TEST_MAIN(MailBrowserTest)

#include "tst_mail_browser.moc"
