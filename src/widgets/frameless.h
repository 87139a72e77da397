#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class MyButton;
class QPixmap;
class QString;
class QWidget;

// The conventions every window of the program shares: no border, a skin picture as the
// whole surface, moved by dragging anywhere (its buttons included) with any mouse button,
// Return or Enter released over any of its widgets (but a focused button, which it presses)
// triggering the window's default action, and Tab following the reading order.
namespace Frameless {

// All of it in one call: borderless flags (`deleteOnClose` for service windows, destroyed
// when closed), the skin picture `background` (none when empty), dragging and the Return action.
void setupWindow(QWidget* window, const QString& background, bool deleteOnClose,
                 std::function<void()> returnAction = {});

// The pieces, for windows that change their picture later.
void setup(QWidget* window, bool deleteOnClose);
// The skin picture as the widget's background; MyButton's transparency reads it back.
void setBackground(QWidget* widget, const QPixmap& pixmap);
QPixmap background(const QWidget* widget);
// Installs dragging (and the Return/Enter action when given) on `window`.
void makeDraggable(QWidget* window, std::function<void()> returnAction = {});

} // namespace Frameless

// The event filter behind makeDraggable; public so that its behaviour can be tested.
class DragBehaviour : public QObject
{
    Q_OBJECT
public:
    DragBehaviour(QWidget* window, std::function<void()> returnAction);

    // Tests only: move the window by hand even where the platform could move it itself.
    static void setSystemMoveAllowed(bool allowed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);
    bool belongsToWindow(QObject* watched) const;
    void press(QObject* watched, QEvent* event);
    void drag(QEvent* event);

    QWidget* m_window;
    std::function<void()> m_returnAction;
    QPoint m_pressedAt;
    QPoint m_anchor;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointer<MyButton> m_button;
};
