/*
 * Checks that passwords stored through Settings read back as typed in the running process and also
 * from a copy of the settings file at a fresh path, and that the file never shows them in clear.
 * It also checks that the stored connection type maps to an Offer id with its telephony and layout
 * flags. init clears the settings before every row. passwordAfterRestart flushes the store, copies
 * the file, points QSettings' user scope at the copy, reads the value, and then restores the
 * original path.
 */
#include "base/offer.h"
#include "base/scramble.h"
#include "base/settings.h"
#include "common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The settings store as a later run reads it back from the file.
class TestBase : public QObject
{
    Q_OBJECT

    // Reads `key` as a new process would: from a copy of the file at a path no settings object
    // of this process has cached.
    static QString passwordAfterRestart(const QString& key)
    {
        // Flushing first makes the copy hold the value just written rather than an older file.
        QSettings().sync();
        QTemporaryDir other;
        QDir().mkpath(other.path() + QStringLiteral("/Tavlin"));
        const QString copy = other.path() + QStringLiteral("/Tavlin/Tavlin.conf");
        // A failed copy returns a marker text, so the caller's QCOMPARE fails and prints the
        // marker instead of comparing against a stale value.
        if (!QFile::copy(Settings::fileName(), copy))
            return QStringLiteral("<no settings file>");
        // The copy sits two levels below other.path(), so the path to restore is the parent of the
        // file's own directory.
        const QString home = QFileInfo(QFileInfo(Settings::fileName()).absolutePath()).absolutePath();
        // Both formats are redirected, so the read goes to the copy whichever format Settings
        // uses.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, other.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, other.path());
        // If fileName() still names the old file, the read below would hit the cached file, and
        // the result is replaced by a marker so the row fails.
        const bool moved = Settings::fileName() == copy;
        const QString value = Settings::password(key);
        // The original paths are restored before returning, so later rows and tests use the real
        // location again.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
        return moved ? value : QStringLiteral("<read the cached file>");
    }

private slots:
    void init() { TestEnvironment::clearSettings(); }

    void passwordsSurviveRestart_data()
    {
        QTest::addColumn<QString>("plain");
        // These rows write scramble(plain) straight into QSettings, bypassing setPassword, so
        // password() must also read the older stored form.
        QTest::addColumn<bool>("storedByOlderVersion");
        QTest::newRow("euro sign") << QStringLiteral("5€") << false;
        QTest::newRow("every troubled symbol") << QStringLiteral("…™•†‰") << false;
        QTest::newRow("edges of the troubled range")
            << QString(QChar(0x2020)) + QChar(0x281F) + QStringLiteral("x") << false;
        QTest::newRow("plain ascii") << QStringLiteral("freebox") << false;
        QTest::newRow("accents and quotes") << QStringLiteral("é'\" &=") << false;
        QTest::newRow("empty") << QString(QLatin1String("")) << false;
        QTest::newRow("older file, ascii") << QStringLiteral("freebox") << true;
        QTest::newRow("older file, accents") << QStringLiteral("mélodie ü") << true;
    }

    void passwordsSurviveRestart()
    {
        QFETCH(QString, plain);
        QFETCH(bool, storedByOlderVersion);
        const QString key = Settings::Key::AccountPassword;
        if (storedByOlderVersion)
            QSettings().setValue(key, scramble(plain));
        else
            Settings::setPassword(key, plain);
        // The first read goes through this process's own settings objects; the next line reads
        // through the copy.
        QCOMPARE(Settings::password(key), plain);
        QCOMPARE(passwordAfterRestart(key), plain);
        // Never readable in the file.
        QFile file(Settings::fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only passwords longer than two characters are searched for, since an empty or very short
        // text could match unrelated bytes of the file.
        if (plain.size() > 2)
            QVERIFY(!QString::fromUtf8(file.readAll()).contains(plain));
    }

    void offers_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("telephony");
        QTest::addColumn<bool>("narrow");
        // With no stored value, Offer::current() falls back to id 0: telephony on, wide layout.
        QTest::newRow("absent") << QVariant() << 0 << true << false;
        QTest::newRow("Freebox dégroupé") << QVariant(0) << 0 << true << false;
        QTest::newRow("Freebox IP/ADSL") << QVariant(1) << 1 << true << true;
        QTest::newRow("Sagem dégroupé") << QVariant(2) << 2 << false << false;
        QTest::newRow("Sagem IP/ADSL") << QVariant(3) << 3 << false << true;
    }

    void offers()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, id);
        QFETCH(bool, telephony);
        QFETCH(bool, narrow);
        // An invalid variant is never written, so the "absent" row exercises the default.
        if (stored.isValid())
            Settings::setValue(Settings::Key::ConnectionType, stored);
        const Offer offer = Offer::current();
        QCOMPARE(offer.id, id);
        // Per the table, ids 0 and 1 have telephony and ids 1 and 3 use the narrow layout.
        QCOMPARE(offer.hasTelephony(), telephony);
        QCOMPARE(offer.narrowLayout(), narrow);
    }
};

TAVLIN_TEST_MAIN(TestBase)
#include "tst_base.moc"
