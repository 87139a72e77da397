#include "app/trayicon.h"

#include "app/trayprobe.h"
#include "widgets/skin.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>

TrayIcon::TrayIcon(const QPixmap& icon, const QString& toolTip, QMenu* popup, QWidget* parent,
                   const char* name)
    : QObject(parent), m_popup(popup), m_icon(icon), m_toolTip(toolTip), m_parent(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
}

TrayIcon::~TrayIcon()
{
    hide();
}

QString TrayIcon::shownToolTip() const
{
    return m_toolTip.left(63);
}

void TrayIcon::show()
{
    if (isShown())
        return;
    if (TrayProbe::available())
        createTray();
    else
        waitForTray();
}

// At logon the program may start before the panel: look again every two seconds.
void TrayIcon::waitForTray()
{
    m_waiting = true;
    if (!m_trayWatch) {
        m_trayWatch = new QTimer(this);
        m_trayWatch->setInterval(2000);
        connect(m_trayWatch, &QTimer::timeout, this, [this] {
            if (TrayProbe::available())
                createTray();
        });
    }
    m_trayWatch->start();
}

void TrayIcon::createTray()
{
    m_waiting = false;
    if (m_trayWatch)
        m_trayWatch->stop();
    // The tray shows the program's own icon; the pixmap given to us is only kept.
    m_tray = new QSystemTrayIcon(QIcon(Skin::pixmap(QStringLiteral("icon.png"))), this);
    m_tray->setToolTip(shownToolTip());
    connect(m_tray, &QSystemTrayIcon::activated, this, &TrayIcon::activate);
    m_tray->show();
}

void TrayIcon::hide()
{
    m_waiting = false;
    if (m_trayWatch)
        m_trayWatch->stop();
    delete m_tray;
    m_tray = nullptr;
}

void TrayIcon::setIcon(const QPixmap& icon)
{
    m_icon = icon;
}

void TrayIcon::setToolTip(const QString& toolTip)
{
    m_toolTip = toolTip;
    if (m_tray)
        m_tray->setToolTip(shownToolTip());
}

void TrayIcon::activate(QSystemTrayIcon::ActivationReason reason)
{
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
    case QSystemTrayIcon::Unknown:
        return;
    }
    const QPointF global = QCursor::pos();
    QMouseEvent mouse(type, global, global, button, button, Qt::NoModifier);
    event(&mouse);
}

bool TrayIcon::event(QEvent* e)
{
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

void TrayIcon::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint position = e->globalPosition().toPoint();
    if (e->button() == Qt::LeftButton) {
        if (m_parent) {
            m_parent->show();
            m_parent->raise();
            m_parent->activateWindow();
        }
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
    if (e->button() == Qt::LeftButton)
        emit doubleClicked(e->globalPosition().toPoint());
    e->ignore();
}
