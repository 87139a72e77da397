#include "widgets/frameless.h"

#include "widgets/keyboard.h"
#include "widgets/mybutton.h"
#include "widgets/skin.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace {
bool& systemMoveAllowed()
{
    static bool allowed = true;
    return allowed;
}
} // namespace

namespace Frameless {

void setupWindow(QWidget* window, const QString& background, bool deleteOnClose,
                 std::function<void()> returnAction)
{
    setup(window, deleteOnClose);
    if (!background.isEmpty())
        setBackground(window, Skin::pixmap(background));
    makeDraggable(window, std::move(returnAction));
}

void setup(QWidget* window, bool deleteOnClose)
{
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    // The task bar shows each window apart, with its own icon.
    window->setWindowIcon(Skin::icon(QStringLiteral("icon.png")));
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

void DragBehaviour::setSystemMoveAllowed(bool allowed)
{
    systemMoveAllowed() = allowed;
}

// A dialog opened over the window (an alert) is among its children, but its clicks and keys
// are its own.
bool DragBehaviour::belongsToWindow(QObject* watched) const
{
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_window;
}

// A button's press anchors the drag as the window's does: the button takes the press, and
// with it the moves that follow.
void DragBehaviour::press(QObject* watched, QEvent* event)
{
    m_pressedAt = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    m_anchor = m_pressedAt - m_window->pos();
    m_pressed = true;
    m_dragging = false;
    m_button = qobject_cast<MyButton*>(watched);
}

void DragBehaviour::drag(QEvent* event)
{
    if (!m_pressed)
        return;
    // A press that barely moves is still a click; one that travels the platform's drag distance
    // moves the window, and its button is then no longer clicked.
    if (!m_dragging) {
        const QPoint travel = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_pressedAt;
        if (travel.manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
            return;
        m_dragging = true;
        if (m_button)
            m_button->cancelPress();
    }
    // Where the platform moves windows itself (a window move is ignored on Wayland), it takes
    // over until the button is released.
    QWindow* handle = m_window->windowHandle();
    if (systemMoveAllowed() && handle && handle->startSystemMove()) {
        m_pressed = false;
        return;
    }
    m_window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_anchor);
}

bool DragBehaviour::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        watch(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (!belongsToWindow(watched))
        return false;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // What Tab reaches follows what is in view: a page shown, a field revealed. A hidden
        // window (or one being taken down) is ordered when it shows.
        if (watched == m_window ? event->type() == QEvent::Show
                                : event->type() != QEvent::Show && m_window->isVisible())
            Keyboard::orderTabs(m_window);
        if (watched == m_window && event->type() == QEvent::Show)
            Keyboard::focusFirstField(m_window);
        break;
    case QEvent::MouseButtonPress:
        // Text fields and lists keep their presses for selecting.
        if (watched == m_window || qobject_cast<MyButton*>(watched))
            press(watched, event);
        break;
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        break;
    case QEvent::MouseMove:
        // Move events only arrive while a button is held (tracking stays off), so no
        // button test is needed: any button drags.
        drag(event);
        break;
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!m_returnAction || key->isAutoRepeat() ||
            (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            break;
        // A button focused from the keyboard takes Return for itself: it presses that button.
        if (const auto* button = qobject_cast<MyButton*>(watched); button && button->showsFocusMark())
            break;
        if (qobject_cast<QAbstractButton*>(watched))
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

#include "moc_frameless.cpp"
