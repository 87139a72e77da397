#include "widgets/mybutton.h"

#include "widgets/accessibility.h"
#include "widgets/frameless.h"
#include "widgets/skin.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

MyButton::MyButton(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
    Accessibility::install();
    // Tab only: a click must leave the focus where the user was typing.
    setFocusPolicy(Qt::TabFocus);
}

QString MyButton::accessibleCaption() const
{
    for (const QString& caption : {accessibleName(), m_text, m_description, toolTip()})
        if (!caption.trimmed().isEmpty())
            return caption.trimmed();
    return QString();
}

void MyButton::click()
{
    const QPointer<MyButton> self(this);
    emit clicked();
    if (self)
        emit clicked(m_id);
}

void MyButton::setPixmap(const QString& name)
{
    setBackgroundPixmap(Skin::pixmap(name));
    m_image = name;
}

void MyButton::setBackgroundPixmap(const QPixmap& pixmap)
{
    m_normal = pixmap;
    m_pushedIn = QPixmap();
    m_look = Look::Normal;
    update();
}

// Decoded on the first press: a window shows sooner without the pictures no one has pressed yet.
void MyButton::setPressedPixmap(const QString& name)
{
    m_pressed = QPixmap();
    m_pressedImage = name;
}

QPixmap MyButton::pressedPixmap()
{
    if (m_pressed.isNull() && !m_pressedImage.isEmpty())
        m_pressed = Skin::pixmap(m_pressedImage);
    return m_pressed;
}

void MyButton::setDescription(const QString& text)
{
    m_description = text;
}

void MyButton::setId(int id)
{
    m_id = id;
}

void MyButton::setText(int x, int y, const QString& text)
{
    m_text = text;
    m_textPos = QPoint(x, y);
    repaint();
}

void MyButton::setTransparency(bool on)
{
    if (!on) {
        m_transparency = false;
        return;
    }
    const QPixmap parentPixmap = parentBackground();
    if (parentPixmap.isNull()) {
        qDebug("MyButton::setTransparency : no parent background pixmap!");
        return;
    }
    m_transparency = true;
    m_parentCopy = parentPixmap;
    update();
}

QPixmap MyButton::parentBackground() const
{
    return parentWidget() ? Frameless::background(parentWidget()) : QPixmap();
}

void MyButton::enterEvent(QEnterEvent* event)
{
    emit onMouseOver(m_description);
    QWidget::enterEvent(event);
}

void MyButton::leaveEvent(QEvent* event)
{
    emit onMouseOut(QString());
    QWidget::leaveEvent(event);
}

// Buttons of the skin come without pressed images: a held one is shown darker rather than
// vanishing into the window. Its images carry the skin around the picture, which stays as it is.
QPixmap MyButton::pressedLook()
{
    if (!pressedPixmap().isNull())
        return m_pressed;
    if (m_pushedIn.isNull() && !m_normal.isNull()) {
        QImage image = m_normal.toImage().convertToFormat(QImage::Format_ARGB32);
        const QPixmap skin = parentBackground();
        // Both pictures come at the same scale; the button's place is in device pixels there.
        const qreal ratio = skin.devicePixelRatio();
        const QImage under = skin.isNull()
                                 ? QImage()
                                 : skin.copy(QRect((QPointF(pos()) * ratio).toPoint(), image.size()))
                                       .toImage()
                                       .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (!under.isNull() && x < under.width() && y < under.height() &&
                    under.pixel(x, y) == line[x])
                    continue;
                const QRgb c = line[x];
                line[x] = qRgba(qRed(c) * 2 / 3, qGreen(c) * 2 / 3, qBlue(c) * 2 / 3, qAlpha(c));
            }
        }
        m_pushedIn = QPixmap::fromImage(image);
    }
    return m_pushedIn;
}

void MyButton::cancelPress()
{
    m_pressCancelled = true;
    if (!m_transparency && m_look != Look::Normal) {
        m_look = Look::Normal;
        update();
    }
}

void MyButton::mousePressEvent(QMouseEvent* event)
{
    m_pressCancelled = false;
    if (!m_transparency) {
        m_look = pressedPixmap().isNull() && m_normal.isNull() ? Look::Parent : Look::Pressed;
        repaint();
    }
    QWidget::mousePressEvent(event);
    // Keep the mouse grab: the release must come back here.
    event->accept();
}

void MyButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const QPointer<MyButton> self(this);
    if (!m_pressCancelled && p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height()) {
        // Emitted before the normal picture returns, so that a slot running a modal
        // dialog leaves the button looking pressed until the dialog closes.
        click();
        if (!self)
            return;
    }
    if (!m_transparency && !m_normal.isNull()) {
        m_look = Look::Normal;
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void MyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_transparency) {
        painter.drawPixmap(-pos(), m_parentCopy);
    } else {
        switch (m_look) {
        case Look::Normal:
            painter.drawPixmap(0, 0, m_normal);
            break;
        case Look::Pressed:
            painter.drawPixmap(0, 0, pressedLook());
            break;
        case Look::Parent:
            painter.drawPixmap(-pos(), parentBackground());
            break;
        }
    }
    if (!m_text.isNull()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(m_textPos, m_text);
    }
    if (showsFocusMark())
        paintFocusMark(painter);
}

// A light ring with a dark rim along the button's edge, rounded like the skin's tiles: it reads
// on the dark skin and on the light dialogs alike.
void MyButton::paintFocusMark(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = qMin(width(), height()) / 5.0;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 150), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setPen(QPen(QColor(0x8c, 0xdc, 0xff), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), qMax(radius - 1.5, 0.0),
                            qMax(radius - 1.5, 0.0));
}

void MyButton::showPressed(bool pressed)
{
    if (m_transparency)
        return;
    if (pressed)
        m_look = pressedPixmap().isNull() && m_normal.isNull() ? Look::Parent : Look::Pressed;
    else if (!m_normal.isNull())
        m_look = Look::Normal;
    repaint();
}

static bool isPressKey(const QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void MyButton::keyPressEvent(QKeyEvent* event)
{
    if (!isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A focus given by the window's activation alone does not show: Return then stays the
    // window's (its main action), and Space only shows where the focus is.
    if (!m_focusMark) {
        if (event->key() != Qt::Key_Space) {
            QWidget::keyPressEvent(event);
            return;
        }
        m_focusMark = true;
        update();
        event->accept();
        return;
    }
    if (!event->isAutoRepeat()) {
        m_keyPressed = true;
        showPressed(true);
    }
    event->accept();
}

// Clicked on the release, as the windows' Return action is: a dialog this click opens must not
// receive the release of the key that opened it.
void MyButton::keyReleaseEvent(QKeyEvent* event)
{
    if (!isPressKey(event) || !m_keyPressed) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    m_keyPressed = false;
    const QPointer<MyButton> self(this);
    click();
    if (self)
        showPressed(false);
}

// Tab in a window where this is the only stop leaves the focus here, with no new focus event:
// the ring must show all the same.
bool MyButton::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_focusMark) {
            m_focusMark = true;
            update();
        }
    }
    return QWidget::event(event);
}

void MyButton::focusInEvent(QFocusEvent* event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        m_focusMark = true;
        break;
    case Qt::MouseFocusReason:
        m_focusMark = false;
        break;
    default:
        // Activation and popups give back the focus as it was.
        break;
    }
    update();
    QWidget::focusInEvent(event);
}

void MyButton::focusOutEvent(QFocusEvent* event)
{
    if (m_keyPressed) {
        m_keyPressed = false;
        showPressed(false);
    }
    update();
    QWidget::focusOutEvent(event);
}

#include "moc_mybutton.cpp"
