#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QPixmap;
class QWidget;

// The conventions every window of the program shares: no border, a skin picture as the
// whole surface, moved by dragging anywhere with any mouse button, and Return or Enter
// released over any of its widgets triggering the window's default action.
namespace Frameless {

// Borderless flags; `deleteOnClose` for service windows, destroyed when closed.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);

    QWidget* m_window;
    std::function<void()> m_returnAction;
    QPoint m_anchor;
};
