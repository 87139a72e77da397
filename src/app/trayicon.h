#pragma once

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

#include <QMenu>
class QMouseEvent;

// The program's icon in the system tray. The desktop's tray notifications are turned into
// ordinary mouse events: a left click shows the parent window, a right click (or the
// keyboard's menu request) pops the tray menu up at the pointer. QSystemTrayIcon speaks
// both to StatusNotifierItem hosts and to XEmbed trays and docks again when an X tray
// restarts; it is only created once a tray of either kind is there, because Qt picks the
// protocol for good at its first tray call.
class TrayIcon : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString toolTip READ toolTip WRITE setToolTip)
    Q_PROPERTY(QPixmap icon READ icon WRITE setIcon)

public:
    TrayIcon(const QPixmap& icon, const QString& toolTip, QMenu* popup, QWidget* parent,
             const char* name = nullptr);
    ~TrayIcon() override;

    QString toolTip() const { return m_toolTip; }
    QPixmap icon() const { return m_icon; }
    QWidget* parentWidget() const { return m_parent; }
    QMenu* popupMenu() const { return m_popup; }
    // Shown: in the tray, or waiting for a panel to offer one.
    bool isShown() const { return m_tray != nullptr || m_waiting; }
    // What the tray actually shows; tests read it.
    QSystemTrayIcon* systemTrayIcon() const { return m_tray; }
    // The tool tip with the unread-mail lines the tray is given.
    QString shownToolTip() const;

public:
    void setIcon(const QPixmap& icon);
    void setToolTip(const QString& toolTip);
    void show();
    void hide();
    // The desktop's notification, turned into a mouse event at the pointer's position.
    void activate(QSystemTrayIcon::ActivationReason reason);
    // Back on screen from the tray, normal, raised and active.
    static void bringBack(QWidget* window);
    // The mailboxes with unread mail after the last check: a count badge on the icon and one
    // tool-tip line per mailbox; none gives the plain icon back. Each failed mailbox adds a
    // line "<login> : <reason>".
    void setMailStatus(const QList<QPair<QString, int>>& unread, const QStringList& failures = {});

public:
    // `icon` with `count` drawn in a badge at its bottom right (the plain icon for 0).
    static QPixmap badged(const QPixmap& icon, int count);

signals:
    void clicked(const QPoint& position);
    void doubleClicked(const QPoint& position);

protected:
    bool event(QEvent* event) override;
    virtual void mouseMoveEvent(QMouseEvent* event);
    virtual void mousePressEvent(QMouseEvent* event);
    virtual void mouseReleaseEvent(QMouseEvent* event);
    virtual void mouseDoubleClickEvent(QMouseEvent* event);

private:
    QIcon shownIcon() const;
    void createTray();
    void waitForTray();
    void trayChanged(bool available);

    QPointer<QMenu> m_popup;
    QPixmap m_icon;
    QString m_toolTip;
    QSystemTrayIcon* m_tray = nullptr;
    QWidget* m_parent;
    bool m_waiting = false;
    QList<QPair<QString, int>> m_unread;
    QStringList m_mailFailures;
};
