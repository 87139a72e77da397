/*
 * Checks small helpers of the program: reversible character scrambling of stored text,
 * percent-encoding of query values, the temporary file namer, and openInBrowser. The browser tests
 * install OpeningCatcher as the desktop's handler for http, mailto and file, so every opening
 * lands in its list instead of a real browser. cleanup removes those handlers and empties the list
 * after every test, so each test that needs the catcher calls catchOpenings itself. initTestCase
 * points TMPDIR at a private folder before any file is named.
 */
#include "base/scramble.h"
#include "base/tempfile.h"
#include "net/webrequest.h"
#include "widgets/browser.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

// Receives what openInBrowser hands to the desktop, instead of a real browser.
class OpeningCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;
    // Overwritten on each opening, so it reflects only the last one: whether an override cursor
    // with the wait shape was active while the address was handed to the desktop.
    bool sawWaitCursor = false;

public slots:
    void open(const QUrl& url)
    {
        urls.append(url);
        const QCursor* cursor = QGuiApplication::overrideCursor();
        sawWaitCursor = cursor && cursor->shape() == Qt::WaitCursor;
    }
};

class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void scrambling_data();
    void scrambling();
    void scramblingRoundTrip();

    void queryValues_data();
    void queryValues();

    void tempFile();

    void openTargets_data();
    void openTargets();
    void openWithoutParent();
    void openInvalidAddress();

private:
    void catchOpenings();

    QTemporaryDir m_tempDir;
    OpeningCatcher m_catcher;
};

void TestHelpers::initTestCase()
{
    QVERIFY(m_tempDir.isValid());
    // Keep the files the namer leaves behind out of the real temporary folder.
    qputenv("TMPDIR", QFile::encodeName(m_tempDir.path()));
}

void TestHelpers::cleanup()
{
    // Handlers left installed would send a later test's openings to the catcher, even in tests
    // that expect none.
    for (const char* scheme : {"http", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    m_catcher.urls.clear();
    m_catcher.sawWaitCursor = false;
}

void TestHelpers::scrambling_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("scrambled");
    // The rows fix the mapping at both ends: the blank and U+FFFF swap, 'a', 'b' and 'c' count
    // down from U+FFBE, and codes below the blank, tab included, pass through.
    QTest::newRow("abc") << "abc" << QString::fromUtf16(u"\uFFBE\uFFBD\uFFBC");
    QTest::newRow("tab unchanged") << "\t"
                                   << "\t";
    QTest::newRow("control codes unchanged")
        << QString::fromUtf16(u"\u0001\u001F") << QString::fromUtf16(u"\u0001\u001F");
    QTest::newRow("blank") << " " << QString(QChar(0xFFFF));
    QTest::newRow("last code") << QString(QChar(0xFFFF)) << " ";
    QTest::newRow("empty") << ""
                           << "";
}

void TestHelpers::scrambling()
{
    QFETCH(QString, plain);
    QFETCH(QString, scrambled);
    // Both directions are checked on each row, so every row also shows that unscramble undoes
    // scramble for it.
    QCOMPARE(scramble(plain), scrambled);
    QCOMPARE(unscramble(scrambled), plain);
}

void TestHelpers::scramblingRoundTrip()
{
    // Mixes accents, quotes, markup characters and a character beyond Latin-1; the size check
    // shows the scrambled text keeps its UTF-16 length.
    const QString password = QStringLiteral("Mot de passe é&=\t\"<>€");
    QVERIFY(scramble(password) != password);
    QCOMPARE(scramble(password).size(), password.size());
    QCOMPARE(unscramble(scramble(password)), password);
}

void TestHelpers::queryValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain login") << "jdupont"
                                 << "jdupont";
    QTest::newRow("plain password") << "abc123"
                                    << "abc123";
    // Letters, digits and - . _ ~ pass through; every other character is percent-encoded, the
    // blank as %20 rather than +.
    QTest::newRow("unreserved marks") << "a-b.c_d~e"
                                      << "a-b.c_d~e";
    QTest::newRow("ampersand") << "fr&e"
                               << "fr%26e";
    QTest::newRow("equals") << "a=b"
                            << "a%3Db";
    QTest::newRow("blank") << "a b"
                           << "a%20b";
    QTest::newRow("plus") << "a+b"
                          << "a%2Bb";
    QTest::newRow("percent") << "100%"
                             << "100%25";
    QTest::newRow("hash") << "a#b"
                          << "a%23b";
    // Characters up to U+00FF are encoded as their single Latin-1 byte, not as UTF-8.
    QTest::newRow("accent, as Latin-1") << "é"
                                        << "%E9";
    // A character beyond Latin-1 becomes the HTML reference &#8364;, and that text is then
    // percent-encoded, giving %26%23 and %3B around the decimal code.
    QTest::newRow("beyond Latin-1") << "5€"
                                    << "5%26%238364%3B";
    QTest::newRow("empty") << ""
                           << "";
}

void TestHelpers::queryValues()
{
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(encodeQueryValue(value), encoded);
}

void TestHelpers::tempFile()
{
    // The namer creates the file, so it already exists and is empty; the second call must give a
    // new name while the first file is still there.
    const QString name = tempFileName();
    const QFileInfo info(name);
    QVERIFY(info.isFile());
    QCOMPARE(info.size(), 0);
    // Lands in the folder that initTestCase put in TMPDIR.
    QCOMPARE(info.absolutePath(), QFileInfo(m_tempDir.path()).absoluteFilePath());
    QVERIFY(info.fileName().startsWith(QLatin1String("Tavlin")));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // No group or other permission bit may be set, while the owner must be able to read and write.
    QCOMPARE(info.permissions() & others, QFile::Permissions());
    QVERIFY(info.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(tempFileName() != name);
}

void TestHelpers::catchOpenings()
{
    // The desktop only takes a handler as an object and a slot name: this string is unavoidable.
    for (const char* scheme : {"http", "mailto", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "open");
}

void TestHelpers::openTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("web page") << "http://www.example.org/index.php?section=contact"
                              << QUrl(QStringLiteral("http://www.example.org/index.php?section=contact"));
    QTest::newRow("mail") << "mailto:someone@example.org?subject=tavlin"
                          << QUrl(QStringLiteral("mailto:someone@example.org?subject=tavlin"));
    QTest::newRow("local file") << "/tmp/Tavlin1234.html"
                                << QUrl::fromLocalFile(QStringLiteral("/tmp/Tavlin1234.html"));
}

void TestHelpers::openTargets()
{
    QFETCH(QString, target);
    QFETCH(QUrl, url);
    catchOpenings();
    QWidget parent;
    // The handler runs inside openInBrowser, so the catcher sees the wait cursor only if it is set
    // before the address goes to the desktop, and the last check needs it removed before the call
    // returns.
    QVERIFY(openInBrowser(&parent, target));
    QCOMPARE(m_catcher.urls, QList<QUrl>{url});
    QVERIFY(m_catcher.sawWaitCursor);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestHelpers::openWithoutParent()
{
    catchOpenings();
    // Without a parent widget nothing is opened and no cursor is left overridden.
    QVERIFY(!openInBrowser(nullptr, QStringLiteral("http://www.example.org/")));
    QVERIFY(m_catcher.urls.isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestHelpers::openInvalidAddress()
{
    catchOpenings();
    QWidget parent;
    // A blank inside the host is expected to be refused before anything reaches the desktop.
    QVERIFY(!openInBrowser(&parent, QStringLiteral("http://bad host/")));
    QVERIFY(m_catcher.urls.isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestHelpers)
#include "tst_net_helpers.moc"
