#include "hostile.h"
#include "tst_hostile.h"

#include "common/fixtures.h"
#include "common/testsupport.h"
#include "common/urlcatcher.h"
#include "line/archive.h"
#include "mail/notifierformimpl.h"
#include "mail/webmail.h"
#include "mail/webmailpage.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>

namespace {

// Takes the browser's place for "http" while it lives.
struct Browser
{
    UrlCatcher catcher;
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open"); }
    ~Browser() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
};

// What the browser reads at `url`: the launcher serves the page from loopback.
QByteArray fetch(const QUrl& url)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    return finished.wait(10000) ? reply->readAll() : QByteArray();
}

// The page's tags with the two account fields set to `login` and `password`.
QList<Hostile::Tag> expectedWebmailTags(const QString& login, const QString& password)
{
    QList<Hostile::Tag> tags = Hostile::tags(QString::fromLatin1(
        WebmailPage::build(WebmailPage::origin(), QStringLiteral("L"), QStringLiteral("P"))));
    for (Hostile::Tag& tag : tags) {
        const QString name = tag.attribute(QStringLiteral("name"));
        if (name == QLatin1String("imapuser") || name == QLatin1String("pass"))
            tag.attributes.last().second = name == QLatin1String("pass") ? password : login;
    }
    return tags;
}

struct Anchor
{
    QString href;
    QString text;
    int position = 0;
};

QList<Anchor> anchors(const QTextDocument* document)
{
    QList<Anchor> out;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor())
                out.append({fragment.charFormat().anchorHref(), fragment.text(), fragment.position()});
        }
    }
    return out;
}

void addValueRows(bool latin1Only)
{
    QTest::addColumn<QString>("value");
    for (const Hostile::Value& value : Hostile::values()) {
        if (!latin1Only || value.latin1())
            QTest::newRow(value.name) << value.text;
    }
}

} // namespace

void HostileTest::webmailPage_data()
{
    addValueRows(false);
}

// The page the browser gets keeps its form: the same tags and attributes, the two account
// fields holding exactly what was stored.
void HostileTest::webmailPage()
{
    QFETCH(QString, value);
    const QString login = value + QLatin1Char('L');
    const QString password = value + QLatin1Char('P');
    Browser browser;
    QWidget parent;
    Webmail::open(&parent, login, password);
    QCOMPARE(browser.catcher.urls.size(), 1);
    const QByteArray page = fetch(browser.catcher.urls.constFirst());
    QVERIFY(page.endsWith("</body></html>"));
    QCOMPARE(Hostile::tags(QString::fromLatin1(page)), expectedWebmailTags(login, password));
}

void HostileTest::notifierLine_data()
{
    addValueRows(false);
}

// One link per mailbox, showing the login; clicking it opens that very mailbox.
void HostileTest::notifierLine()
{
    QFETCH(QString, value);
    NotifierFormImpl popup;
    popup.showPass({{value, 2}});
    auto* info = popup.findChild<QTextBrowser*>(QStringLiteral("mpInfoBrowser"));
    QVERIFY(info);
    const QList<Anchor> links = anchors(info->document());
    QCOMPARE(links.size(), 1);
    // Rich text shows a run of blanks and line breaks as one blank.
    const QString shown = value.simplified() + QStringLiteral(" : 2 messages non lus.");
    QCOMPARE(links[0].text, shown);
    QCOMPARE(info->document()->toPlainText().trimmed(), shown);

    Browser browser;
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QTextCursor cursor(info->document());
    cursor.setPosition(links[0].position + 1);
    QTest::mouseClick(info->viewport(), Qt::LeftButton, {}, info->cursorRect(cursor).center());
    QTRY_COMPARE_WITH_TIMEOUT(browser.catcher.urls.size(), 1, 5000);
    const QList<Hostile::Tag> tags =
        Hostile::tags(QString::fromLatin1(fetch(browser.catcher.urls.constFirst())));
    QCOMPARE(tags, expectedWebmailTags(value, QString()));
}

void HostileTest::archivePage_data()
{
    // The provider's page is read as Latin-1: nothing else can reach the archive.
    addValueRows(true);
}

// A value of the page lands in the archive as the page wrote it (it is HTML already), once,
// in its place, and the file goes where it always goes.
void HostileTest::archivePage()
{
    QFETCH(QString, value);
    QFile fixture(fixturePath(QStringLiteral("line/degroupe.html")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QString plainPage = QString::fromLatin1(fixture.readAll());
    const QString plainValue = QStringLiteral("BOB75");
    QCOMPARE(plainPage.count(plainValue), 1);
    QString page = plainPage;
    page.replace(plainValue, value);

    QTemporaryDir top;
    const QString folder = top.filePath(QStringLiteral("archives"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray templ = "<html><p>$NRA</p><p>$date</p><p>$IP</p></html>";
    QFile templateFile(folder + QStringLiteral("/template.html"));
    QVERIFY(templateFile.open(QIODevice::WriteOnly) && templateFile.write(templ) == templ.size());
    templateFile.close();
    const QDate date(2026, 12, 5);
    saveArchive(page, date, folder);

    QCOMPARE(QDir(top.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"archives"});
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"5-12-2026.html", "template.html"}));
    QFile archive(folder + QStringLiteral("/5-12-2026.html"));
    QVERIFY(archive.open(QIODevice::ReadOnly));
    // The page's own grammar ends the value at its "</b>".
    const QString kept = value.left(value.indexOf(QStringLiteral("</b>")));
    const std::optional<QString> plain = fillArchiveTemplate(plainPage, QString::fromLatin1(templ), date);
    QVERIFY(plain);
    QCOMPARE(QString::fromLatin1(archive.readAll()), QString(*plain).replace(plainValue, kept));
}
