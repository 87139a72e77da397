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
    window->installEventFilter(new DragBehaviour(window, std::move(returnAction)));
}

} // namespace Frameless

DragBehaviour::DragBehaviour(QWidget* window, std::function<void()> returnAction)
    : QObject(window), m_window(window), m_returnAction(std::move(returnAction))
{
}

bool DragBehaviour::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_anchor = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseMove:
        // Move events only arrive while a button is held (tracking stays off), so no
        // button test is needed: any button drags.
        m_window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_anchor);
        break;
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (m_returnAction && (key == Qt::Key_Return || key == Qt::Key_Enter))
            m_returnAction();
        break;
    }
    default:
        break;
    }
    return false;
}
