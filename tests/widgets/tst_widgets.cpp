/*
 * Tests the shared widget layer: MyButton's pressed look, hover signals, transparency, caption,
 * keyboard focus ring, accessibility and window dragging; the Keyboard helpers for reading order,
 * tab order and arrow moves; AlertFormImpl alerts and questions; the French toolkit texts; and
 * Skin's image lookup. Most button tests build a Fixture: a 100 by 100 parent, with main_fond.png
 * as background unless told otherwise, holding one 40 by 20 MyButton with id 7.
 * AlertFormImpl::alert and ask return only once the dialog closes. Their tests therefore queue a
 * zero-delay timer, which runs inside the dialog's event loop, finds the active modal widget and
 * acts on it.
 */
#include "common/testsupport.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"
#include "widgets/frenchtoolkit.h"
#include "widgets/keyboard.h"
#include "widgets/mybutton.h"
#include "widgets/skin.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTimer>

#include <memory>

class TestWidgets : public QObject
{
    Q_OBJECT

private:
    // A parent with a skin background and one button with a normal image on it.
    struct Fixture
    {
        // Owns the button through the parent-child relation and deletes it when the fixture goes
        // out of scope.
        QWidget parent;
        MyButton* button;
        // false leaves the parent without a background pixmap, which
        // transparencyWithoutParentBackground relies on.
        explicit Fixture(bool parentBackground = true)
        {
            parent.resize(100, 100);
            if (parentBackground)
                Frameless::setBackground(&parent, Skin::pixmap(QStringLiteral("main_fond.png")));
            // The 40 by 20 geometry and id 7 are what the press, focus and click tests below rely
            // on.
            button = new MyButton(&parent, "mpTestButton");
            button->setGeometry(10, 10, 40, 20);
            button->setPixmap(QStringLiteral("close.png"));
            button->setId(7);
        }
    };

private slots:
    void pressAndRelease_data()
    {
        // releaseAt is in button coordinates. On the 40 by 20 button, (0, 0) and (40, 20) still
        // count as inside, while x 41 or y -1 do not, and releasing there gives no click.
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
        // clicked() must come before clicked(int), and both arrive only on a release inside.
        connect(f.button, qOverload<>(&MyButton::clicked), this, [&] {
            order << QStringLiteral("clicked()");
            // Still pressed while slots run: a modal dialog opened here keeps the look.
            QVERIFY(f.button->isShowingPressed());
        });
        connect(f.button, qOverload<int>(&MyButton::clicked), this,
                [&](int id) { order << QStringLiteral("clicked(%1)").arg(id); });

        // The press is always at (5, 5); only the release point varies by row.
        QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(f.button->isShowingPressed());
        QTest::mouseRelease(f.button, Qt::LeftButton, {}, releaseAt);
        const QStringList expected = clicks ? QStringList{"clicked()", "clicked(7)"} : QStringList();
        QCOMPARE(order, expected);
        // The pressed look ends on release whether or not the release produced a click.
        QVERIFY(!f.button->isShowingPressed());
    }

    // Adds up qGray over every pixel, so for two images of the same size, the darker one gives the
    // smaller sum.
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
        // A right-button press also shows the pressed look.
        QTest::mousePress(f.button, Qt::RightButton, {}, QPoint(5, 5));
        const QImage pressed = f.button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The parent's background under the button, for checking that the pressed look is not
        // simply the button disappearing.
        const QImage parentPart = Skin::pixmap(QStringLiteral("main_fond.png"))
                                      .copy(f.button->geometry())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
        QVERIFY(pressed != parentPart);
        QVERIFY(pressed != before);
        QVERIFY(brightness(pressed) < brightness(before));
        QTest::mouseRelease(f.button, Qt::RightButton, {}, QPoint(5, 5));
        // After release the button is pixel for pixel as it was before the press.
        QCOMPARE(f.button->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
    }

    void transparency()
    {
        Fixture f;
        QSignalSpy clicks(f.button, qOverload<>(&MyButton::clicked));
        f.button->setTransparency(true);
        QVERIFY(f.button->transparency());
        // The slice of the parent's background covered by the button's geometry, which a
        // transparent button must show in every state.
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
        // Transparent but still a button: one press and release give one click.
        QCOMPARE(clicks.count(), 1);
    }

    void transparencyWithoutParentBackground()
    {
        Fixture f(false);
        const QImage before = f.button->grab().toImage();
        // Must be set before the call so the debug line is expected instead of treated as noise.
        QTest::ignoreMessage(QtDebugMsg, "MyButton::setTransparency : no parent background pixmap!");
        f.button->setTransparency(true);
        // With no background pixmap to show through, the request is refused and the drawing stays
        // the same.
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
        // Without a description, the over signal must carry a null string, not an empty one.
        if (!description.isNull())
            f.button->setDescription(description);
        QSignalSpy over(f.button, &MyButton::onMouseOver);
        QSignalSpy out(f.button, &MyButton::onMouseOut);
        // Enter and leave are sent directly, so exactly one of each signal is expected.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(f.button, &enter);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(f.button, &leave);
        QCOMPARE(over.count(), 1);
        QCOMPARE(over.first().first().toString().isNull(), description.isNull());
        QCOMPARE(over.first().first().toString(), description);
        QCOMPARE(out.count(), 1);
        // The out signal always carries a null string, whatever the description.
        QVERIFY(out.first().first().toString().isNull());
    }

    void captionIsDrawn()
    {
        Fixture f;
        const QImage plain = f.button->grab().toImage();
        f.button->setText(2, 14, QStringLiteral("OK"));
        // Setting a caption must change the drawn pixels.
        QVERIFY(f.button->grab().toImage() != plain);
    }

    void drag_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("onImageButton");
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<bool>("moves"); // else a click: the window stays
        // The platform's drag threshold; the rows are built around it so the test does not rely on
        // one fixed value.
        const int distance = QGuiApplication::styleHints()->startDragDistance();
        QTest::newRow("left, from the window") << Qt::LeftButton << false << QPoint(30, 20) << true;
        QTest::newRow("right, from the window") << Qt::RightButton << false << QPoint(30, 20) << true;
        QTest::newRow("from an image button") << Qt::LeftButton << true << QPoint(30, 20) << true;
        // The travel's Manhattan length is (distance - 3) + 3 = distance, which is enough to move.
        QTest::newRow("from an image button, backwards")
            << Qt::LeftButton << true << QPoint(-distance + 3, -3) << true;
        // Exactly the drag distance moves the window, while one pixel less does not, so the
        // threshold is inclusive.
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
        // With system moves disabled, the window must move itself, so window.pos() shows the
        // result. The setting is restored at the end of the test.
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
        // Global position of the press: the target's (5, 5) mapped into the window, plus the
        // window's position.
        const QPointF global = QPointF(target->mapTo(&window, QPoint(5, 5)) + window.pos());
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, {});
        QCoreApplication::sendEvent(target, &press);
        QSignalSpy clicks(image, qOverload<>(&MyButton::clicked));
        QCOMPARE(image->isShowingPressed(), onImageButton);
        // The move carries no button of its own but lists the held button as pressed, as a real
        // drag does.
        QMouseEvent move(QEvent::MouseMove, local + travel, global + travel, Qt::NoButton, button, {});
        QCoreApplication::sendEvent(target, &move);
        // The window moves by the full travel once past the threshold, and not at all below it.
        QCOMPARE(window.pos(), QPoint(100, 100) + (moves ? travel : QPoint()));
        // Dragged, the button no longer looks held.
        QCOMPARE(image->isShowingPressed(), onImageButton && !moves);
        // Released where the pointer is, over the button that came along with the window.
        const QPointF releaseLocal = moves ? local : local + travel;
        QMouseEvent release(QEvent::MouseButtonRelease, releaseLocal, global + travel, button, {}, {});
        QCoreApplication::sendEvent(target, &release);
        // Only a press on the image button that never turned into a drag gives a click.
        QCOMPARE(clicks.count(), onImageButton && !moves ? 1 : 0);
        QVERIFY(!image->isShowingPressed());
        DragBehaviour::setSystemMoveAllowed(true);
    }

    void keysPressTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clicks");
        // Space, Return and keypad Enter press the button. A letter, or Space with Control, does
        // nothing.
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
        QTest::newRow("control+space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << false;
    }

    // Pressed while the key is down, clicked once on its release, whatever the auto-repeat.
    void keysPressTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, clicks);
        Fixture f;
        f.parent.show();
        // The button is the parent's only focusable widget, so activation gives it focus, but
        // without a ring.
        QApplication::setActiveWindow(&f.parent);
        QVERIFY(QTest::qWaitForWindowActive(&f.parent));
        // The only widget to take the focus has it from the activation: Tab shows it.
        QVERIFY(f.button->hasFocus());
        QVERIFY(!f.button->showsFocusMark());
        // Tab keeps the focus on the same button but switches the ring on, as focus from the
        // keyboard does.
        QTest::keyClick(f.button, Qt::Key_Tab);
        QVERIFY(f.button->showsFocusMark());
        QSignalSpy clicked(f.button, qOverload<int>(&MyButton::clicked));
        const auto mods = Qt::KeyboardModifiers(modifiers);
        QTest::keyPress(f.button, Qt::Key(key), mods);
        // The pressed look lasts while the key is held, and only for the keys that click.
        QCOMPARE(f.button->isShowingPressed(), clicks);
        // An auto-repeat press (last argument true) must neither click nor end the press.
        QKeyEvent repeat(QEvent::KeyPress, key, mods, QString(), true);
        QApplication::sendEvent(f.button, &repeat);
        QCOMPARE(clicked.count(), 0);
        QTest::keyRelease(f.button, Qt::Key(key), mods);
        // Exactly one click on the release, carrying id 7.
        QCOMPARE(clicked.count(), clicks ? 1 : 0);
        if (clicks)
            QCOMPARE(clicked.first().first().toInt(), 7);
        QVERIFY(!f.button->isShowingPressed());
        // A release whose press went elsewhere is not a click.
        QTest::keyRelease(f.button, Qt::Key(key), mods);
        QCOMPARE(clicked.count(), clicks ? 1 : 0);
    }

    // Tab gives the focus and its ring; a click neither takes the focus from a text field nor
    // draws the ring.
    void focusMarkOnlyFromTheKeyboard()
    {
        Fixture f;
        auto* field = new QLineEdit(&f.parent);
        field->setGeometry(10, 50, 80, 20);
        f.parent.show();
        QApplication::setActiveWindow(&f.parent);
        QVERIFY(QTest::qWaitForWindowActive(&f.parent));
        // The field has the focus, marked as coming from Tab.
        field->setFocus(Qt::TabFocusReason);
        const QImage unfocused = f.button->grab().toImage();

        // Clicking the button neither moves the focus away from the field nor draws a ring.
        QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(field->hasFocus());
        QVERIFY(!f.button->showsFocusMark());
        QCOMPARE(f.button->grab().toImage(), unfocused);

        // Shift+Tab from the field reaches the button, and that keyboard focus shows the ring.
        QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(f.button->hasFocus());
        QVERIFY(f.button->showsFocusMark());
        const QImage ringed = f.button->grab().toImage();
        QVERIFY(ringed != unfocused);
        // The ring runs along the edge; the middle of the picture stays as it was.
        QVERIFY(ringed.pixel(20, 2) != unfocused.pixel(20, 2));
        QCOMPARE(ringed.pixel(20, 10), unfocused.pixel(20, 10));

        // Given back by the window's activation alone (no key pressed yet): no ring until a key.
        MyButton other(&f.parent, "mpOther");
        other.setGeometry(50, 10, 40, 20);
        other.show();
        // Focus given by window activation alone, so no ring yet.
        other.setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(other.hasFocus());
        QVERIFY(!other.showsFocusMark());
        QSignalSpy clicked(&other, qOverload<>(&MyButton::clicked));
        // The first Space only brings up the ring and does not click; the second Space clicks.
        QTest::keyClick(&other, Qt::Key_Space);
        QVERIFY(other.showsFocusMark());
        QCOMPARE(clicked.count(), 0);
        QTest::keyClick(&other, Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
    }

    void accessibleButton_data()
    {
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spokenDescription");
        // The name comes from the accessible name first, then the caption, then the description,
        // then the tool tip. A caption of blanks only is skipped, as the "tool tip last" row
        // shows. The description is spoken only when it was not already used as the name.
        QTest::newRow("description only") << QString() << QString() << QStringLiteral("Vos factures")
                                          << QString() << QStringLiteral("Vos factures") << QString();
        QTest::newRow("caption over description")
            << QString() << QStringLiteral("Effectuer le test") << QStringLiteral("Testez votre débit")
            << QString() << QStringLiteral("Effectuer le test") << QStringLiteral("Testez votre débit");
        QTest::newRow("accessible name first")
            << QStringLiteral("Fermer") << QStringLiteral("x") << QStringLiteral("Fermer la fenêtre")
            << QString() << QStringLiteral("Fermer") << QStringLiteral("Fermer la fenêtre");
        QTest::newRow("tool tip last") << QString() << QStringLiteral("  ") << QString()
                                       << QStringLiteral("Réduire") << QStringLiteral("Réduire") << QString();
        QTest::newRow("nothing") << QString() << QString() << QString() << QString() << QString()
                                 << QString();
    }

    // What a screen reader gets: a push button with its name, a press action and the focus.
    void accessibleButton()
    {
        QFETCH(QString, accessibleName);
        QFETCH(QString, caption);
        QFETCH(QString, description);
        QFETCH(QString, toolTip);
        QFETCH(QString, name);
        QFETCH(QString, spokenDescription);
        Fixture f;
        f.button->setAccessibleName(accessibleName);
        // A null caption leaves setText uncalled, so the button has no caption at all.
        if (!caption.isNull())
            f.button->setText(2, 12, caption);
        f.button->setDescription(description);
        f.button->setToolTip(toolTip);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(f.button);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), name);
        QCOMPARE(button->text(QAccessible::Description), spokenDescription);
        // Focusable, with a press action that clicks the button exactly once.
        QVERIFY(button->state().focusable);
        QAccessibleActionInterface* actions = button->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QSignalSpy clicked(f.button, qOverload<>(&MyButton::clicked));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
    }

    void alertIsAnAlert()
    {
        AlertFormImpl alert(nullptr, QStringLiteral("Première ligne<br>seconde &amp; dernière"));
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&alert);
        QVERIFY(a11y);
        QCOMPARE(a11y->role(), QAccessible::AlertMessage);
        // For screen readers, a <br> in the alert becomes a line break and &amp; becomes "&".
        QCOMPARE(a11y->text(QAccessible::Description), QStringLiteral("Première ligne\nseconde & dernière"));
        AlertFormImpl plain(nullptr, QStringLiteral("Débit < 1 Mo/s"));
        // Text that is not markup is passed through as is, including a bare "<".
        QCOMPARE(QAccessible::queryAccessibleInterface(&plain)->text(QAccessible::Description),
                 QStringLiteral("Débit < 1 Mo/s"));
    }

    // Rows from the top, each read from the left; a widget whose middle lies within a row joins it;
    // hidden ones come last, and what Tab cannot reach is left out.
    void readingOrder()
    {
        QWidget window;
        window.resize(300, 200);
        const auto add = [&](const char* name, QRect at) {
            auto* b = new MyButton(&window, name);
            b->setGeometry(at);
            return b;
        };
        // Geometry traced: left spans y 10 to 40, and lowered has its middle at y 30, so it joins
        // left's row. right, middle at 22, joins it too, and the row is then read by x: left 10,
        // lowered 100, right 200. second starts at y 45 and opens a new row. nested sits in a
        // group at y 100. The label is left out because Tab cannot reach it. hidden comes last
        // even though its position is the top-left.
        add("right", {200, 12, 20, 20});
        add("left", {10, 10, 40, 30});
        add("lowered", {100, 20, 20, 20}); // middle at 30: still in the first row
        add("second", {10, 45, 20, 20});
        add("hidden", {5, 5, 20, 20})->hide();
        auto* group = new QWidget(&window);
        group->setGeometry(0, 100, 300, 100);
        auto* nested = new QLineEdit(group);
        nested->setObjectName(QStringLiteral("nested"));
        nested->setGeometry(150, 0, 50, 20);
        auto* label = new QLabel(QStringLiteral("étiquette"), &window);
        label->setGeometry(10, 100, 50, 20);
        QStringList names;
        for (QWidget* w : Keyboard::readingOrder(&window))
            names << w->objectName();
        QCOMPARE(names, (QStringList{"left", "lowered", "right", "second", "nested", "hidden"}));

        Keyboard::orderTabs(&window);
        QStringList chain;
        QWidget* w = window.findChild<QWidget*>(QStringLiteral("left"));
        // Walks the focus chain from left and skips members without Tab focus, such as the group
        // or the label, collecting the next five that Tab can reach.
        for (int i = 0; i < 5; ++i, w = w->nextInFocusChain()) {
            while (!(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            chain << w->objectName();
        }
        QCOMPARE(chain, (QStringList{"left", "lowered", "right", "second", "nested"}));

        // A switch and the field it governs, read together.
        Keyboard::keepTogether({window.findChild<QWidget*>(QStringLiteral("lowered")), nested});
        names.clear();
        for (QWidget* w : Keyboard::readingOrder(&window))
            names << w->objectName();
        // hidden stays last after the regrouping.
        QCOMPARE(names, (QStringList{"left", "lowered", "nested", "right", "second", "hidden"}));
    }

    // A focused button takes Return for itself; elsewhere Return runs the window's action.
    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("on the button, from Tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("on the button, from activation alone") << int(Qt::ActiveWindowFocusReason) << false;
        // -1 means the focus goes to the field, with OtherFocusReason.
        QTest::newRow("in the field") << -1 << false;
    }

    void returnPressesTheFocusedButton()
    {
        QFETCH(int, focus);
        QFETCH(bool, clicks);
        QWidget window;
        int actions = 0;
        // The lambda is the window's action for Return; it only counts how many times it runs.
        Frameless::setupWindow(&window, QString(), false, [&] { ++actions; });
        auto* field = new QLineEdit(&window);
        auto* button = new MyButton(&window, "mpButton");
        button->setGeometry(0, 40, 20, 20);
        QSignalSpy clicked(button, qOverload<>(&MyButton::clicked));
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* target = focus < 0 ? static_cast<QWidget*>(field) : button;
        target->setFocus(focus < 0 ? Qt::OtherFocusReason : Qt::FocusReason(focus));
        QTest::keyClick(target, Qt::Key_Return);
        // Return presses the button only when the button got its focus from Tab. Otherwise, the
        // window's action runs exactly once and the button does not click.
        QCOMPARE(clicked.count(), clicks ? 1 : 0);
        QCOMPARE(actions, clicks ? 0 : 1);
    }

    void arrowsMoveBetweenTiles_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("right") << "a" << int(Qt::Key_Right) << "b";
        QTest::newRow("left") << "b" << int(Qt::Key_Left) << "a";
        // Tiles are 60 wide: b spans x 70 to 130, centre 100. Below it, e spans 100 to 160 (centre
        // 130) and d spans 0 to 60 (centre 30). Down from b picks e, the nearer column.
        QTest::newRow("down, nearest column") << "b" << int(Qt::Key_Down) << "e";
        QTest::newRow("up") << "d" << int(Qt::Key_Up) << "a";
        // At an edge, or from the last row, the focus stays where it is.
        QTest::newRow("right edge stays") << "c" << int(Qt::Key_Right) << "c";
        QTest::newRow("down from the last row stays") << "e" << int(Qt::Key_Down) << "e";
    }

    void arrowsMoveBetweenTiles()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        // a b c
        // d  e
        QWidget window;
        QList<QWidget*> tiles;
        const auto add = [&](const char* name, int x, int y) {
            auto* b = new MyButton(&window, name);
            b->setGeometry(x, y, 60, 60);
            tiles << b;
        };
        add("a", 0, 0);
        add("b", 70, 0);
        add("c", 140, 0);
        add("d", 0, 70);
        add("e", 100, 70);
        // Only the listed tiles take part in arrow moves.
        Keyboard::moveWithArrows(tiles);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* start = window.findChild<MyButton*>(from);
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        // Focus moved by an arrow key counts as keyboard focus and shows the ring.
        QVERIFY(static_cast<MyButton*>(QApplication::focusWidget())->showsFocusMark());
    }

    void alertCloses_data()
    {
        QTest::addColumn<int>("how");
        // 0 stands for clicking OK; otherwise the value is the key released on the message label.
        QTest::newRow("OK button") << 0;
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void alertCloses()
    {
        QFETCH(int, how);
        bool sawAlert = false;
        // Fires inside the alert's modal loop, because alert() below does not return until the
        // alert closes.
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
        // Only set if the timer found a modal alert showing the expected text.
        QVERIFY(sawAlert);
    }

    // A question before something is lost: only "Oui" says yes; Return on its own says nothing.
    void questionAnswers_data()
    {
        // Space-separated steps, run in order by the timer.
        QTest::addColumn<QString>("keys"); // what the user does, in order
        QTest::addColumn<bool>("yes");
        QTest::newRow("Oui") << "oui" << true;
        QTest::newRow("Non") << "non" << false;
        QTest::newRow("Escape") << "escape" << false;
        // Return on the label does not answer, so the question stays open and "non" then closes
        // it.
        QTest::newRow("Return is no answer") << "return non" << false;
        // The question opens with the focus on Non, so Space at once answers no; Shift+Tab first
        // moves the focus to Oui.
        QTest::newRow("Space at once says Non") << "space" << false;
        QTest::newRow("Shift+Tab to Oui, Space") << "backtab space" << true;
    }

    void questionAnswers()
    {
        QFETCH(QString, keys);
        QFETCH(bool, yes);
        QStringList seen;
        QTimer::singleShot(0, this, [&] {
            auto* question = qobject_cast<AlertFormImpl*>(QApplication::activeModalWidget());
            if (!question)
                return;
            // Records the text, the title and whether the kind is Question. An extra "closed
            // before" entry appears if a step finds the dialog already shut, and the comparison
            // below fails.
            seen << question->text() << question->windowTitle()
                 << QString::number(int(question->kind() == AlertFormImpl::Kind::Question));
            // Keys are sent to the focus widget, so the question must be the active window first.
            question->activateWindow();
            if (!QTest::qWaitForWindowActive(question))
                return;
            for (const QString& key : keys.split(QLatin1Char(' '))) {
                if (!question->isVisible()) {
                    seen << QStringLiteral("closed before ") + key;
                    return;
                }
                if (key == QLatin1String("oui") || key == QLatin1String("non"))
                    QTest::mouseClick(
                        ui<MyButton>(question, key == QLatin1String("oui") ? "mpOkButton" : "mpNoButton"),
                        Qt::LeftButton, {}, QPoint(3, 3));
                else if (key == QLatin1String("escape"))
                    QTest::keyClick(question, Qt::Key_Escape);
                else if (key == QLatin1String("return"))
                    QTest::keyClick(ui<QLabel>(question, "mpMsgLabel"), Qt::Key_Return);
                else if (key == QLatin1String("backtab"))
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                else
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            }
        });
        const bool answer = AlertFormImpl::ask(nullptr, QStringLiteral("Supprimer la boîte a@b.fr ?"));
        QCOMPARE(seen, (QStringList{QStringLiteral("Supprimer la boîte a@b.fr ?"), QStringLiteral("Question"),
                                    QStringLiteral("1")}));
        QCOMPARE(answer, yes);
    }

    // An alert over a window that must not hold up the others blocks that window only.
    void alertModality_data()
    {
        QTest::addColumn<int>("modality");
        QTest::addColumn<bool>("otherClicks");
        QTest::newRow("application") << int(Qt::ApplicationModal) << false;
        QTest::newRow("window") << int(Qt::WindowModal) << true;
    }

    void alertModality()
    {
        QFETCH(int, modality);
        QFETCH(bool, otherClicks);
        QPushButton owner(QStringLiteral("owner"));
        QPushButton other(QStringLiteral("other"));
        owner.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QSignalSpy ownerClicks(&owner, &QPushButton::clicked);
        QSignalSpy otherClicked(&other, &QPushButton::clicked);
        QTimer::singleShot(0, this, [&] {
            auto* alert = qobject_cast<AlertFormImpl*>(QApplication::activeModalWidget());
            if (!alert)
                return;
            // Through the windows, as the platform delivers clicks: that is where modality blocks.
            QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, owner.rect().center());
            QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
            // Closes the alert so alert() below can return.
            alert->accept();
        });
        // With application modality, both buttons are blocked. With window modality, only the
        // owner is blocked and the other window still clicks.
        AlertFormImpl::alert(&owner, QStringLiteral("Bonjour"), Qt::WindowModality(modality));
        QCOMPARE(ownerClicks.size(), 0);
        QCOMPARE(otherClicked.size(), otherClicks ? 1 : 0);
    }

    void alertShowsBreaksAndWraps()
    {
        // An upper-case <BR> with spaces around it is still a line break.
        AlertFormImpl broken(nullptr, QStringLiteral("Première ligne <BR> seconde ligne"));
        AlertFormImpl single(nullptr, QStringLiteral("Première ligne seconde ligne"));
        const QString longText =
            QString(QStringLiteral("Un message assez long pour ne pas tenir. ")).repeated(4);
        AlertFormImpl wrapped(nullptr, longText);
        const int width = ui<QLabel>(broken, "mpMsgLabel")->width();
        // At the same label width, the broken text needs more height than the same words on one
        // line.
        QVERIFY(ui<QLabel>(broken, "mpMsgLabel")->heightForWidth(width) >
                ui<QLabel>(single, "mpMsgLabel")->heightForWidth(width));
        QVERIFY(!ui<QLabel>(broken, "mpMsgLabel")->text().isEmpty());
        // Long text wraps and needs more height than the single line, at the same width.
        QVERIFY(ui<QLabel>(wrapped, "mpMsgLabel")->heightForWidth(width) >
                ui<QLabel>(single, "mpMsgLabel")->heightForWidth(width));
    }

    // The toolkit's own texts are French whatever the system's language.
    void toolkitSpeaksFrench_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    }

    void toolkitSpeaksFrench()
    {
        QFETCH(QLocale, system);
        // A default-built QLocale is the current default; it is restored before the checks so
        // other tests keep their locale.
        const QLocale before;
        QLocale::setDefault(system);
        // Installed while the system locale is set, and it must succeed in each row.
        const bool installed = FrenchToolkit::install();
        QLocale::setDefault(before);
        QVERIFY(installed);
        QLineEdit field(QStringLiteral("du texte"));
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(texts.contains(QStringLiteral("Couper")) &&
                     texts.contains(QStringLiteral("Tout sélectionner")),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        // Standard dialog buttons come out in French too, not only context menus.
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    }

    void collectionImages_data();
    void collectionImages()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        // Looked up by exact file name; each row gives the size and whether an alpha channel is
        // expected.
        const QPixmap pixmap = Skin::pixmap(name);
        QVERIFY2(!pixmap.isNull(), qPrintable(name));
        QCOMPARE(pixmap.size(), size);
        QCOMPARE(pixmap.hasAlphaChannel(), alpha);
    }

    void unknownImageIsNull_data()
    {
        QTest::addColumn<QString>("name");
        // Lookup is exact: a different case, a relative path or an empty name all give a null
        // pixmap.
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
        "telephonie_fond.png 600 644;off.png 13 13;on.png 13 13;input_oui.png 78 21;input_non.png 78 21";
    const QStringList rows = QString::fromLatin1(table).split(QLatin1Char(';'));
    // The row count catches a missing or doubled ';' that would silently merge or drop entries.
    QCOMPARE(rows.size(), 128);
    for (const QString& row : rows) {
        const QStringList f = row.split(QLatin1Char(' '));
        // A fourth field of any kind means an alpha channel is expected. The name is also the
        // row's tag.
        QTest::newRow(qPrintable(f[0])) << f[0] << QSize(f[1].toInt(), f[2].toInt()) << (f.size() > 3);
    }
}

TAVLIN_TEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
