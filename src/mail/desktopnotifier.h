#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

// Unread mail announced through the desktop's notification service (org.freedesktop.Notifications
// on the session bus), where the user's do-not-disturb and history apply. One notification at a
// time: each pass replaces it; once the user closed it, it comes back only when the counts change.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    using Unread = QList<QPair<QString, int>>;

    explicit DesktopNotifier(QObject* parent = nullptr);

    // Asks whether a service with actions is there; ready() answers.
    void probe();
    bool available() const { return m_available; }

    // The mailboxes with unread mail after a pass; none closes the notification.
    void show(const Unread& unread);

    // The body's lines, with links when the service shows markup.
    static QString body(const Unread& unread, bool markup);

signals:
    void ready(bool available);
    // The user chose a mailbox's action, or the notification itself (the first mailbox).
    void mailboxChosen(const QString& login);

private:
    void onCapabilities(const QStringList& capabilities);
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

    bool m_available = false;
    bool m_markup = false;
    uint m_id = 0;
    bool m_open = false; // asked for and not closed since
    Unread m_shown;
    Unread m_dismissed;
    bool m_isDismissed = false;
    bool m_inFlight = false; // a Notify not answered yet
    bool m_hasQueued = false;
    Unread m_queued;
};
