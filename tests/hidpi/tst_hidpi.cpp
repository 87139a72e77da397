/*
 * Checks the program's look when Qt scales the screen by two. main sets QT_SCALE_FACTOR before the
 * QApplication exists, and initTestCase confirms the 2.0 ratio that every later check relies on.
 * The picture checks compare Skin::pixmap at its default against the same file asked with 1. The
 * window checks build each window through a Builder taken from the data table and compare a grab
 * of a button, pixel for pixel, with the doubled picture. The last checks measure a tray menu
 * entry's contrast and a window mask.
 */
#include "app/mainformimpl.h"
#include "app/startup.h"
#include "app/trayprobe.h"
#include "common/menucontrast.h"
#include "common/testsupport.h"
#include "mail/addemailformimpl.h"
#include "tvguide/tvformimpl.h"
#include "widgets/alertformimpl.h"
#include "widgets/mybutton.h"
#include "widgets/skin.h"

#include <QDir>
#include <QMenu>
#include <QRegularExpression>

#include <functional>
#include <memory>

using Builder = std::function<QWidget*()>;
// Registers the factory type so QTest::addColumn and QFETCH can carry a std::function as a column
// of the data table.
Q_DECLARE_METATYPE(Builder)

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    // Every picture of the collection also comes drawn at twice its size.
    void everyPictureAtTwice()
    {
        const QStringList files = QDir(QStringLiteral(":/skin")).entryList(QDir::Files);
        // Static, so the expression is built once however often the test runs.
        static const QRegularExpression doubled(QStringLiteral("@2x\\.png$"));
        int pictures = 0;
        for (const QString& file : files) {
            // Doubled files are skipped here and reached only through Skin::pixmap of their plain
            // name.
            if (doubled.match(file).hasMatch())
                continue;
            ++pictures;
            const QPixmap normal = Skin::pixmap(file, 1);
            const QPixmap sharp = Skin::pixmap(file);
            QVERIFY2(!sharp.isNull(), qPrintable(file));
            QCOMPARE(sharp.devicePixelRatio(), 2.0);
            // A 100×40 picture must come as 200×80 pixels that still lays out as 100×40.
            QCOMPARE(sharp.size(), normal.size() * 2);
            QCOMPARE(sharp.deviceIndependentSize(), QSizeF(normal.size()));
            QCOMPARE(sharp.hasAlphaChannel(), normal.hasAlphaChannel());
        }
        // Each plain file has exactly one doubled partner only when the counts match. With 20
        // plain pictures there must be 40 files, and one orphan doubled file would make 41 and
        // fail.
        QCOMPARE(pictures * 2, files.size());
        // An unknown name gives a null pixmap rather than some other picture.
        QVERIFY(Skin::pixmap(QStringLiteral("nothing.png")).isNull());
        QCOMPARE(Skin::icon(QStringLiteral("icon.png")).availableSizes().size(), 2);
    }

    void buttonsAreSharp_data()
    {
        QTest::addColumn<Builder>("builder");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("image");
        QTest::newRow("main window tile")
            << Builder([] { return new MainFormImpl; }) << QStringLiteral("main_fond.png")
            << QStringLiteral("mpInvoiceButton") << QStringLiteral("mainfacture.png");
        QTest::newRow("dialog button")
            << Builder([] { return new AddEmailFormImpl; }) << QStringLiteral("ajouter_email_fond.png")
            << QStringLiteral("mpAddButton") << QStringLiteral("ajouter_email_ajouter.png");
        QTest::newRow("alert") << Builder([] {
            return new AlertFormImpl(nullptr, QStringLiteral("Bonjour"));
        }) << QStringLiteral("alerte_fond.png")
                               << QStringLiteral("mpOkButton") << QStringLiteral("alerte_ok.png");
        QTest::newRow("remote key") << Builder([] { return new TVFormImpl; })
                                    << QStringLiteral("telecommande.png") << QStringLiteral("mpOKButton")
                                    << QStringLiteral("tv_ok.png");
    }

    // At scale 2 a window keeps its size in device-independent pixels, and a shot of it shows
    // each button exactly as its picture drawn at twice the size, not the small one enlarged.
    void buttonsAreSharp()
    {
        QFETCH(Builder, builder);
        QFETCH(QString, background);
        QFETCH(QString, button);
        QFETCH(QString, image);
        ModalRecorder alerts;
        std::unique_ptr<QWidget> window(builder());
        // Keeps a window that closes itself from deleting what the unique_ptr still owns and
        // deletes at scope end.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The window's size is in device-independent pixels, so it matches the background at ratio
        // 1, not 2.
        QCOMPARE(window->size(), Skin::pixmap(background, 1).size());
        auto* key = ui<MyButton>(window.get(), qPrintable(button));
        // A focus mark drawn over the button would change the pixels compared below.
        QVERIFY(!key->showsFocusMark());

        const QPixmap shot = window->grab();
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        QCOMPARE(shot.size(), window->size() * 2);
        // The button's position and size are device-independent; doubling both finds it in the
        // shot. A 50×20 button at (10,30) covers (20,60) with size 100×40.
        const QRect place(key->mapTo(window.get(), QPoint(0, 0)) * 2, key->size() * 2);
        // RGB32 drops alpha and format differences, so == compares colours only.
        const QImage seen = shot.toImage().copy(place).convertToFormat(QImage::Format_RGB32);
        // The part of the picture the button shows (a tile's picture overhangs its button).
        const QRect shown(QPoint(0, 0), place.size());
        const QImage sharp =
            Skin::pixmap(image, 2).toImage().copy(shown).convertToFormat(QImage::Format_RGB32);
        const QImage enlarged =
            Skin::pixmap(image, 1)
                .toImage()
                .scaled(Skin::pixmap(image, 2).size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .copy(shown)
                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(seen.size(), sharp.size());
        QVERIFY(seen == sharp);
        QVERIFY(seen != enlarged);
    }

    // The tray menu's active entry stands out at twice the size too, from the mouse or the keys.
    void trayMenuHighlight_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::newRow("keyboard") << false;
        QTest::newRow("mouse") << true;
    }

    void trayMenuHighlight()
    {
        QFETCH(bool, mouse);
        TrayProbe::setOverride(1);
        Startup startup;
        QMenu* menu = startup.trayMenu();
        menu->popup(QPoint(40, 40));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Takes the fourth entry, so the menu must hold at least four actions.
        QAction* action = menu->actions().at(3);
        MenuContrast::activate(menu, action, mouse);
        // The menu may make the entry active only after events run, so the check waits up to two
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(menu->activeAction(), action, 2000);
        QCOMPARE(menu->grab().devicePixelRatio(), 2.0);
        const double contrast = MenuContrast::ofEntry(menu, action, 30);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
        menu->hide();
    }

    // The remote's outline is cut in device-independent pixels.
    void remoteOutline()
    {
        TVFormImpl tv;
        QCOMPARE(tv.size(), Skin::pixmap(QStringLiteral("telecommande.png"), 1).size());
        // The ratio-1 mask gives the outline in device-independent pixels, which the window's mask
        // must equal exactly.
        const QRegion outline(Skin::pixmap(QStringLiteral("telecommande.png"), 1).mask());
        QVERIFY(!outline.isEmpty());
        QCOMPARE(tv.mask(), outline);
    }
};

int main(int argc, char** argv)
{
    // Set before the QApplication is built, since the scale factor is read when the application
    // starts.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestEnvironment env;
    TestHiDpi tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_hidpi.moc"
