#include "widgets/frameless.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace Frameless {

void setup(QWidget* window, bool deleteOnClose)
{
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    window->setMouseTracking(false);
}

void setBackground(QWidget* widget, const QPixmap& pixmap)
{
    QPalette pal = widget->palette();
    pal.setBrush(QPalette::Window, QBrush(pixmap));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
    widget->update();
}

QPixmap background(const QWidget* widget)
{
    const QBrush& brush = widget->palette().brush(QPalette::Window);
    return brush.style() == Qt::TexturePattern ? brush.texture() : QPixmap();
}

void makeDraggable(QWidget* window, std::function<void()> returnAction)
{
    new DragBehaviour(window, std::move(returnAction));
}

} // namespace Frameless

DragBehaviour::DragBehaviour(QWidget* window, std::function<void()> returnAction)
    : QObject(window), m_window(window), m_returnAction(std::move(returnAction))
{
    watch(window);
}

// Line edits keep their key releases to themselves, so Return is watched on every widget of
// the window, present and future, not only on the window.
void DragBehaviour::watch(QObject* object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

bool DragBehaviour::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_window)
            m_anchor = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseMove:
        // Move events only arrive while a button is held (tracking stays off), so no
        // button test is needed: any button drags.
        if (watched == m_window)
            m_window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_anchor);
        break;
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!m_returnAction || key->isAutoRepeat() ||
            (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            break;
        m_returnAction();
        // Over a child the release is used up here, or it would reach the window and act twice.
        return watched != m_window;
    }
    default:
        break;
    }
    return false;
}
