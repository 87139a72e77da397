#pragma once

#include <QHash>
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
    // Per mailbox, the "sender — subject" lines of its newest messages.
    using NewMail = QHash<QString, QStringList>;

    // A service that has not answered by then did not show the notification.
    static constexpr int NotifyTimeoutMs = 2000;

    explicit DesktopNotifier(QObject* parent = nullptr);

    // Asks whether a service with actions is there; ready() answers.
    void probe();
    bool available() const { return m_available; }

    // The mailboxes with unread mail after a pass; none closes the notification.
    void show(const Unread& unread, const NewMail& newMail = {});

    // Each mailbox's count line, followed by who wrote its newest messages; escaped when the
    // service reads markup.
    static QString body(const Unread& unread, bool markup, const NewMail& newMail = {});

signals:
    void ready(bool available);
    // The user chose a mailbox's action, or the notification itself (the first mailbox).
    void mailboxChosen(const QString& login);
    // The service did not show it (no answer in time, or an error): the caller shows it its way.
    // The next show() asks the service again.
    void notShown(const Unread& unread);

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
    NewMail m_queuedNewMail;
};
