#include "widgets/mybutton.h"

#include "widgets/frameless.h"
#include "widgets/skin.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

MyButton::MyButton(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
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
        const QImage under =
            skin.isNull()
                ? QImage()
                : skin.copy(QRect(pos(), image.size())).toImage().convertToFormat(QImage::Format_ARGB32);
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
        emit clicked();
        emit clicked(m_id);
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
}

#include "moc_mybutton.cpp"
