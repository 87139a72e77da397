/*
 * Wraps a QSystemTrayIcon that exists only once a tray is known to be there: it is built at once
 * by show(), or later when TrayWatch reports a tray, and it is removed by hide() or the
 * destructor. The unread counts per login and the failure lines are stored here and folded into
 * what the tray shows, as a red count badge on the icon and as extra tool-tip lines. Each setter
 * passes new values to the tray only when the tray exists. Tray activations become synthetic
 * QMouseEvents at the cursor, dispatched through event() to virtual handlers: a left release
 * brings the parent window back and emits clicked, and a right release pops the menu up.
 */
#include "app/trayicon.h"

#include "app/trayprobe.h"
#include "widgets/skin.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

// The object has no QObject parent. m_popup is a QPointer, so a menu deleted elsewhere reads as
// null when a right click is handled.
TrayIcon::TrayIcon(const QPixmap& icon, const QString& toolTip, QMenu* popup, QWidget* parent,
                   const char* name)
    : QObject(nullptr), m_popup(popup), m_icon(icon), m_toolTip(toolTip), m_parent(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
}

TrayIcon::~TrayIcon()
{
    // Removes the tray icon and clears the waiting state before the QObject base destroys the
    // remaining children.
    hide();
}

QString TrayIcon::shownToolTip() const
{
    // Only the first 63 characters of the base tip are kept, and the mailbox and failure lines
    // follow with no limit. For example, tip "Tavlin" with unread {("login1", 3)} gives
    // "Tavlin\nlogin1 : 3".
    QString text = m_toolTip.left(63);
    for (const auto& [login, count] : m_unread)
        text += QLatin1Char('\n') + login + QStringLiteral(" : ") + QString::number(count);
    for (const QString& failure : m_mailFailures)
        text += QLatin1Char('\n') + failure;
    return text;
}

QIcon TrayIcon::shownIcon() const
{
    // The badge shows the sum over all mailboxes, so counts 2 and 5 give a badge of 7.
    int total = 0;
    for (const auto& mailbox : m_unread)
        total += mailbox.second;
    if (total < 1)
        return Skin::icon(QStringLiteral("icon.png"));
    return QIcon(badged(Skin::pixmap(QStringLiteral("icon.png")), total));
}

void TrayIcon::setMailStatus(const QList<QPair<QString, int>>& unread, const QStringList& failures)
{
    // Both lists replace the previous ones entirely, so an empty unread list takes the badge off.
    m_unread = unread;
    m_mailFailures = failures;
    // Before the tray exists the values are only stored; createTray reads them when it builds the
    // icon.
    if (m_tray) {
        m_tray->setIcon(shownIcon());
        m_tray->setToolTip(shownToolTip());
    }
}

QPixmap TrayIcon::badged(const QPixmap& icon, int count)
{
    // A count of zero or less, or a null pixmap, returns the input unchanged.
    if (count < 1 || icon.isNull())
        return icon;
    // Drawn at a size where the digits can be made out once the tray scales it down.
    QPixmap out =
        icon.height() < 64 ? icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation) : icon;
    // Drawn on in its own pixels, whatever the scale its picture came at.
    out.setDevicePixelRatio(1);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString text = count > 99 ? QStringLiteral("99+") : QString::number(count);
    // The badge is 11/20 of the height: a 64-pixel icon gives a badge 35 pixels high (704 / 20,
    // rounded down).
    const int side = out.height() * 11 / 20;
    QFont font = painter.font();
    font.setBold(true);
    // "99+" gets half the badge height and shorter texts get 7/10 of it. For side 35 that is 17 or
    // 24 pixels.
    font.setPixelSize(side * (text.size() > 2 ? 5 : 7) / 10);
    painter.setFont(font);
    // The badge is never narrower than it is high. Wider texts get their advance plus side / 3 of
    // padding, which is 11 pixels for side 35.
    const int width = qMax(side, QFontMetrics(font).horizontalAdvance(text) + side / 3);
    const QRect badge(out.width() - width, out.height() - side, width, side);
    // The outline is side / 12 wide, with a minimum of 1; side 35 gives 2 pixels.
    painter.setPen(QPen(Qt::white, qMax(1, side / 12)));
    painter.setBrush(QColor(0xd9, 0x1e, 0x18));
    // The 1-pixel inset keeps the outline inside the pixmap, and a radius of half the height gives
    // round ends.
    painter.drawRoundedRect(badge.adjusted(1, 1, -1, -1), side / 2.0, side / 2.0);
    painter.drawText(badge, Qt::AlignCenter, text);
    return out;
}

void TrayIcon::show()
{
    // While the icon is already in the tray or waiting, a second call does nothing, so no second
    // icon or connection is made.
    if (isShown())
        return;
    if (TrayProbe::available())
        createTray();
    else
        waitForTray();
}

// At logon the program may start before the panel: the icon appears when a tray does.
void TrayIcon::waitForTray()
{
    m_waiting = true;
    // UniqueConnection stops hide/show cycles from stacking connections. The connection outlives
    // createTray, which is why trayChanged checks m_waiting.
    connect(TrayWatch::instance(), &TrayWatch::availabilityChanged, this, &TrayIcon::trayChanged,
            Qt::UniqueConnection);
}

void TrayIcon::trayChanged(bool available)
{
    // Only a tray that appears while waiting creates the icon. A tray going away leaves an
    // existing icon untouched.
    if (available && m_waiting)
        createTray();
}

void TrayIcon::createTray()
{
    m_waiting = false;
    // The tray shows the program's own icon; the pixmap given to us is only kept.
    m_tray = new QSystemTrayIcon(shownIcon(), this);
    m_tray->setToolTip(shownToolTip());
    connect(m_tray, &QSystemTrayIcon::activated, this, &TrayIcon::activate);
    m_tray->show();
}

void TrayIcon::hide()
{
    m_waiting = false;
    // Deleting a null pointer does nothing, so hide may be called repeatedly.
    delete m_tray;
    m_tray = nullptr;
}

void TrayIcon::setIcon(const QPixmap& icon)
{
    // The pixmap is only stored for the property; shownIcon never reads it, so the tray does not
    // change.
    m_icon = icon;
}

void TrayIcon::setToolTip(const QString& toolTip)
{
    m_toolTip = toolTip;
    // The tip goes through shownToolTip so that the mail lines stay under the new text.
    if (m_tray)
        m_tray->setToolTip(shownToolTip());
}

void TrayIcon::activate(QSystemTrayIcon::ActivationReason reason)
{
    // Single, right and middle clicks all become releases, because mouseReleaseEvent is where they
    // are acted on.
    QEvent::Type type = QEvent::MouseButtonRelease;
    Qt::MouseButton button = Qt::NoButton;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        button = Qt::LeftButton;
        break;
    case QSystemTrayIcon::Context:
        button = Qt::RightButton;
        break;
    case QSystemTrayIcon::MiddleClick:
        button = Qt::MiddleButton;
        break;
    case QSystemTrayIcon::DoubleClick:
        type = QEvent::MouseButtonDblClick;
        button = Qt::LeftButton;
        break;
    // An unknown reason produces no event.
    case QSystemTrayIcon::Unknown:
        return;
    }
    // The activated signal carries no position, so the cursor's position at handling time stands
    // in for it.
    const QPointF global = QCursor::pos();
    QMouseEvent mouse(type, global, global, button, button, Qt::NoModifier);
    // event() is called directly, so the handlers run before activate returns.
    event(&mouse);
}

bool TrayIcon::event(QEvent* e)
{
    // Only the four mouse event types are routed to the handlers; everything else goes to QObject.
    switch (e->type()) {
    case QEvent::MouseMove:
        mouseMoveEvent(static_cast<QMouseEvent*>(e));
        return true;
    case QEvent::MouseButtonPress:
        mousePressEvent(static_cast<QMouseEvent*>(e));
        return true;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(static_cast<QMouseEvent*>(e));
        return true;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClickEvent(static_cast<QMouseEvent*>(e));
        return true;
    default:
        return QObject::event(e);
    }
}

void TrayIcon::mouseMoveEvent(QMouseEvent* e)
{
    e->ignore();
}

void TrayIcon::mousePressEvent(QMouseEvent* e)
{
    e->ignore();
}

// Shown normal whatever state it was left in: a window still marked minimised would come back
// iconic, out of sight.
void TrayIcon::bringBack(QWidget* window)
{
    // Clears only the minimised bit, so other states such as maximised survive, and adds the
    // active bit.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    // Shown first, because a hidden window can be neither raised nor activated.
    window->show();
    window->raise();
    window->activateWindow();
}

void TrayIcon::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint position = e->globalPosition().toPoint();
    if (e->button() == Qt::LeftButton) {
        // Without a parent window, only the signal is emitted.
        if (m_parent)
            bringBack(m_parent);
        // Emitted after the window is back, so receivers see it on screen.
        emit clicked(position);
    } else if (e->button() == Qt::RightButton && m_popup) {
        // Active before and after popping up, so that keys work and a click elsewhere closes it.
        m_popup->activateWindow();
        m_popup->popup(position);
        m_popup->activateWindow();
    }
    e->ignore();
}

void TrayIcon::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Only left double clicks are reported. activate always sets the left button for double
    // clicks.
    if (e->button() == Qt::LeftButton)
        emit doubleClicked(e->globalPosition().toPoint());
    e->ignore();
}

#include "moc_trayicon.cpp"
