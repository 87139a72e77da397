#include "common/testsupport.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"
#include "widgets/mybutton.h"
#include "widgets/skin.h"

#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTimer>

class TestWidgets : public QObject
{
    Q_OBJECT

private:
    // A parent with a skin background and one button with a normal image on it.
    struct Fixture
    {
        QWidget parent;
        MyButton* button;
        explicit Fixture(bool parentBackground = true)
        {
            parent.resize(100, 100);
            if (parentBackground)
                Frameless::setBackground(&parent, Skin::pixmap(QStringLiteral("main_fond.png")));
            button = new MyButton(&parent, "mpTestButton");
            button->setGeometry(10, 10, 40, 20);
            button->setPixmap(QStringLiteral("close.png"));
            button->setId(7);
        }
    };

private slots:
    void pressAndRelease_data()
    {
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<bool>("withPressedImage");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("inside") << QPoint(20, 10) << false << true;
        QTest::newRow("inside, pressed image") << QPoint(20, 10) << true << true;
        QTest::newRow("bottom-right edge") << QPoint(40, 20) << false << true;
        QTest::newRow("top-left edge") << QPoint(0, 0) << false << true;
        QTest::newRow("just outside right") << QPoint(41, 10) << false << false;
        QTest::newRow("outside above") << QPoint(10, -1) << true << false;
    }

    void pressAndRelease()
    {
        QFETCH(QPoint, releaseAt);
        QFETCH(bool, withPressedImage);
        QFETCH(bool, clicks);
        Fixture f;
        if (withPressedImage)
            f.button->setPressedPixmap(QStringLiteral("updatepush.png"));
        QStringList order;
        connect(f.button, qOverload<>(&MyButton::clicked), this, [&] {
            order << QStringLiteral("clicked()");
            // Still pressed while slots run: a modal dialog opened here keeps the look.
            QVERIFY(f.button->isShowingPressed());
        });
        connect(f.button, qOverload<int>(&MyButton::clicked), this,
                [&](int id) { order << QStringLiteral("clicked(%1)").arg(id); });

        QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(f.button->isShowingPressed());
        QTest::mouseRelease(f.button, Qt::LeftButton, {}, releaseAt);
        const QStringList expected = clicks ? QStringList{"clicked()", "clicked(7)"} : QStringList();
        QCOMPARE(order, expected);
        QVERIFY(!f.button->isShowingPressed());
    }

    static qint64 brightness(const QImage& image)
    {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                sum += qGray(image.pixel(x, y));
        }
        return sum;
    }

    // Held, a button without a pressed image of its own looks pushed in (darker), never as the
    // bare window under it; released, it is itself again.
    void pressWithoutPressedImageLooksPushedIn()
    {
        Fixture f;
        const QImage before = f.button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTest::mousePress(f.button, Qt::RightButton, {}, QPoint(5, 5));
        const QImage pressed = f.button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage parentPart = Skin::pixmap(QStringLiteral("main_fond.png"))
                                      .copy(f.button->geometry())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
        QVERIFY(pressed != parentPart);
        QVERIFY(pressed != before);
        QVERIFY(brightness(pressed) < brightness(before));
        QTest::mouseRelease(f.button, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(f.button->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
    }

    void transparency()
    {
        Fixture f;
        QSignalSpy clicks(f.button, qOverload<>(&MyButton::clicked));
        f.button->setTransparency(true);
        QVERIFY(f.button->transparency());
        const QImage parentPart = Skin::pixmap(QStringLiteral("main_fond.png"))
                                      .copy(f.button->geometry())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
        auto shown = [&] { return f.button->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QCOMPARE(shown(), parentPart);
        QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(shown(), parentPart);
        QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(shown(), parentPart);
        QCOMPARE(clicks.count(), 1);
    }

    void transparencyWithoutParentBackground()
    {
        Fixture f(false);
        const QImage before = f.button->grab().toImage();
        QTest::ignoreMessage(QtDebugMsg, "MyButton::setTransparency : no parent background pixmap!");
        f.button->setTransparency(true);
        QVERIFY(!f.button->transparency());
        QCOMPARE(f.button->grab().toImage(), before);
    }

    void hover_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("with description") << QStringLiteral("Vos factures");
        QTest::newRow("without description") << QString();
    }

    void hover()
    {
        QFETCH(QString, description);
        Fixture f;
        if (!description.isNull())
            f.button->setDescription(description);
        QSignalSpy over(f.button, &MyButton::onMouseOver);
        QSignalSpy out(f.button, &MyButton::onMouseOut);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(f.button, &enter);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(f.button, &leave);
        QCOMPARE(over.count(), 1);
        QCOMPARE(over.first().first().toString().isNull(), description.isNull());
        QCOMPARE(over.first().first().toString(), description);
        QCOMPARE(out.count(), 1);
        QVERIFY(out.first().first().toString().isNull());
    }

    void captionIsDrawn()
    {
        Fixture f;
        const QImage plain = f.button->grab().toImage();
        f.button->setText(2, 14, QStringLiteral("OK"));
        QVERIFY(f.button->grab().toImage() != plain);
    }

    void drag_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("onImageButton");
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<bool>("moves"); // else a click: the window stays
        const int distance = QGuiApplication::styleHints()->startDragDistance();
        QTest::newRow("left, from the window") << Qt::LeftButton << false << QPoint(30, 20) << true;
        QTest::newRow("right, from the window") << Qt::RightButton << false << QPoint(30, 20) << true;
        QTest::newRow("from an image button") << Qt::LeftButton << true << QPoint(30, 20) << true;
        QTest::newRow("from an image button, backwards")
            << Qt::LeftButton << true << QPoint(-distance + 3, -3) << true;
        QTest::newRow("from an image button, the drag distance")
            << Qt::LeftButton << true << QPoint(distance, 0) << true;
        QTest::newRow("image button, hand shaking")
            << Qt::LeftButton << true << QPoint(distance - 1, 0) << false;
        QTest::newRow("click on an image button") << Qt::LeftButton << true << QPoint(0, 0) << false;
    }

    // The window follows the mouse's travel past the drag distance, whichever of its parts took
    // the press; a button that took it is then not clicked.
    void drag()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, onImageButton);
        QFETCH(QPoint, travel);
        QFETCH(bool, moves);
        DragBehaviour::setSystemMoveAllowed(false);
        QDialog window;
        MyButton* image = new MyButton(&window);
        image->setGeometry(20, 20, 16, 16);
        image->setPixmap(QStringLiteral("close.png"));
        Frameless::setupWindow(&window, QString(), false);
        window.setGeometry(100, 100, 60, 60);
        // An earlier press elsewhere must not be where the next drag starts from.
        QMouseEvent earlier(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(150, 150), button, button, {});
        QCoreApplication::sendEvent(&window, &earlier);
        QMouseEvent earlierRelease(QEvent::MouseButtonRelease, QPointF(50, 50), QPointF(150, 150), button, {},
                                   {});
        QCoreApplication::sendEvent(&window, &earlierRelease);

        QWidget* target = onImageButton ? static_cast<QWidget*>(image) : &window;
        const QPointF local(5, 5);
        const QPointF global = QPointF(target->mapTo(&window, QPoint(5, 5)) + window.pos());
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, {});
        QCoreApplication::sendEvent(target, &press);
        QSignalSpy clicks(image, qOverload<>(&MyButton::clicked));
        QCOMPARE(image->isShowingPressed(), onImageButton);
        QMouseEvent move(QEvent::MouseMove, local + travel, global + travel, Qt::NoButton, button, {});
        QCoreApplication::sendEvent(target, &move);
        QCOMPARE(window.pos(), QPoint(100, 100) + (moves ? travel : QPoint()));
        // Dragged, the button no longer looks held.
        QCOMPARE(image->isShowingPressed(), onImageButton && !moves);
        // Released where the pointer is, over the button that came along with the window.
        const QPointF releaseLocal = moves ? local : local + travel;
        QMouseEvent release(QEvent::MouseButtonRelease, releaseLocal, global + travel, button, {}, {});
        QCoreApplication::sendEvent(target, &release);
        QCOMPARE(clicks.count(), onImageButton && !moves ? 1 : 0);
        QVERIFY(!image->isShowingPressed());
        DragBehaviour::setSystemMoveAllowed(true);
    }

    void alertCloses_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("OK button") << 0;
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void alertCloses()
    {
        QFETCH(int, how);
        bool sawAlert = false;
        QTimer::singleShot(0, this, [&] {
            auto* alert = qobject_cast<AlertFormImpl*>(QApplication::activeModalWidget());
            if (!alert)
                return;
            sawAlert = alert->isModal() && alert->text() == QLatin1String("Bonjour");
            if (how == 0)
                QTest::mouseClick(ui<MyButton>(alert, "mpOkButton"), Qt::LeftButton, {}, QPoint(3, 3));
            else
                QTest::keyRelease(ui<QLabel>(alert, "mpMsgLabel"), Qt::Key(how));
        });
        // Returns only once the alert is closed.
        AlertFormImpl::alert(nullptr, QStringLiteral("Bonjour"));
        QVERIFY(sawAlert);
    }

    void alertShowsBreaksAndWraps()
    {
        AlertFormImpl broken(nullptr, QStringLiteral("Première ligne <BR> seconde ligne"));
        AlertFormImpl single(nullptr, QStringLiteral("Première ligne seconde ligne"));
        const QString longText =
            QString(QStringLiteral("Un message assez long pour ne pas tenir. ")).repeated(4);
        AlertFormImpl wrapped(nullptr, longText);
        const int width = ui<QLabel>(broken, "mpMsgLabel")->width();
        QVERIFY(ui<QLabel>(broken, "mpMsgLabel")->heightForWidth(width) >
                ui<QLabel>(single, "mpMsgLabel")->heightForWidth(width));
        QVERIFY(!ui<QLabel>(broken, "mpMsgLabel")->text().isEmpty());
        QVERIFY(ui<QLabel>(wrapped, "mpMsgLabel")->heightForWidth(width) >
                ui<QLabel>(single, "mpMsgLabel")->heightForWidth(width));
    }

    void collectionImages_data();
    void collectionImages()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        const QPixmap pixmap = Skin::pixmap(name);
        QVERIFY2(!pixmap.isNull(), qPrintable(name));
        QCOMPARE(pixmap.size(), size);
        QCOMPARE(pixmap.hasAlphaChannel(), alpha);
    }

    void unknownImageIsNull_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << QStringLiteral("nothing.png");
        QTest::newRow("other case") << QStringLiteral("Close.png");
        QTest::newRow("path") << QStringLiteral("../skin/close.png");
        QTest::newRow("empty") << QString();
    }

    void unknownImageIsNull()
    {
        QFETCH(QString, name);
        QVERIFY(Skin::pixmap(name).isNull());
    }
};

void TestWidgets::collectionImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("alpha");
    // Names, sizes and alpha channels the windows rely on.
    const char* const table =
        "icon.png 16 16 a;trayicon.png 16 16;main_fond.png 338 273;close.png 18 17;tavlin_button.png 137 33;"
        "mainabout.png 38 38;maincaracs.png 68 67;mainconfig.png 38 38;maindebit.png 68 67;mainfacture.png "
        "68 67;"
        "mainimp.png 68 67;maininfos.png 63 63;mainnews.png 38 38;mainparental.png 63 63;maintel.png 63 63;"
        "maintv.png 63 63;mini.png 18 17;totray.png 18 17;update.png 33 33;updatepush.png 33 33;"
        "debitclose.png 11 11;debitfond.png 407 223;debitstart.png 136 22;progressbar.png 5 8;"
        "caracclose.png 11 11;caraccopie.png 240 22;caracfond.png 806 475;factures_fond.png 433 600;"
        "about.png 400 267;about_close.png 9 9;infos_reseau.png 558 426;infos_reseau_close.png 11 11;"
        "factures_close.png 11 11;activation_close.png 11 11;activation_copier.png 240 22;"
        "suivi_activation_fond.png 611 370;parental_effacer.png 131 22;parental_quitter.png 11 11;"
        "parental_setpwd_annuler.png 95 22;parental_setpwd_fermer.png 95 22;parental_setpwd_fond.png 372 221;"
        "parental_setpwd_quitter.png 11 11;parental_askpwd_annuler.png 95 22;parental_askpwd_fond.png 372 "
        "221;"
        "parental_askpwd_ok.png 95 22;parental_askpwd_quitter.png 11 11;email_ajouter.png 70 20;"
        "email_consulter.png 70 20;email_fond.png 389 260;email_quitter.png 11 11;new_email_creer.png 67 18;"
        "new_email_fermer.png 67 18;new_email_fond.png 407 223;alerte_fond.png 480 124;alerte_ok.png 78 21;"
        "ajouter_email_ajouter.png 67 18;ajouter_email_fermer.png 67 18;ajouter_email_fond.png 407 223;"
        "telephonie_close.png 11 11;email_nouveau.png 30 28;telecommande.png 158 436 a;"
        "parental_askpwd_forget.png 46 34;config_cancel.png 70 20;config_ok.png 70 20;"
        "configuration_connection.png 411 267;configuration_main.png 411 267;configuration_options.png 411 "
        "267;"
        "configuration_proxy.png 411 267;telephonie_save.png 83 22;"
        "bleu_1.png 22 22 a;bleu_2.png 22 22 a;bleu_3.png 22 22 a;bleu_4.png 22 22 a;bleu_5.png 22 22 a;"
        "bleu_6.png 22 22 a;bleu_7.png 22 22 a;gris_1.png 22 22 a;gris_2.png 22 22 a;gris_3.png 22 22 a;"
        "gris_4.png 22 22 a;gris_5.png 22 22 a;gris_6.png 22 22 a;gris_7.png 22 22 a;rouge_1.png 22 22 a;"
        "rouge_2.png 22 22 a;rouge_3.png 22 22 a;rouge_4.png 22 22 a;rouge_5.png 22 22 a;rouge_6.png 22 22 a;"
        "rouge_7.png 22 22 a;input_fond.png 480 124;menu_systray.png 183 197;notificateur_email_fond.png 181 "
        "116;"
        "notificateur_email_close.png 11 11;parental_fond.png 433 315;messages_fond.png 1 178;"
        "fond_browser.png 1 226;email_supprimer.png 125 31;0.png 33 15;1.png 33 15;2.png 33 15;3.png 32 15;"
        "4.png 33 15;5.png 33 15;6.png 32 15;7.png 33 15;8.png 33 15;9.png 32 15;bas.png 21 20;"
        "droite.png 19 20;gauche.png 19 21;haut.png 21 19;tv_close.png 21 20;tv_ok.png 38 38;00-04.png 38 20;"
        "04-08.png 38 20;08-12.png 38 20;12-16.png 38 20;16-20.png 38 20;20-24.png 38 20;"
        "notificateur_browser_fond.png 169 81;tv_edit_fond.png 1 100;sous_menu_systray.png 183 1;"
        "telephonie_fond.png 600 644;off.png 13 13;on.png 13 13";
    const QStringList rows = QString::fromLatin1(table).split(QLatin1Char(';'));
    QCOMPARE(rows.size(), 126);
    for (const QString& row : rows) {
        const QStringList f = row.split(QLatin1Char(' '));
        QTest::newRow(qPrintable(f[0])) << f[0] << QSize(f[1].toInt(), f[2].toInt()) << (f.size() > 3);
    }
}

TAVLIN_TEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
