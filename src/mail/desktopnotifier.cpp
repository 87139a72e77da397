#include "mail/desktopnotifier.h"

#include "base/sessionbus.h"

#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// "closed by the user" among the NotificationClosed reasons of freedesktop.org's Desktop Notifications.
const uint DismissedByUser = 2;
const QString OpenPrefix = QStringLiteral("open:");

// Declared signals are connected to the bus's by QDBusAbstractInterface itself.
class NotificationsInterface : public QDBusAbstractInterface
{
    Q_OBJECT
public:
    explicit NotificationsInterface(QObject* parent)
        : QDBusAbstractInterface(Service, Path, "org.freedesktop.Notifications",
                                 QDBusConnection::sessionBus(), parent)
    {
    }

signals:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);
};

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {}

void DesktopNotifier::probe()
{
    if (!SessionBus::exists() || !QDBusConnection::sessionBus().isConnected()) {
        QTimer::singleShot(0, this, [this] { onCapabilities({}); });
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* service = new NotificationsInterface(this);
    connect(service, &NotificationsInterface::ActionInvoked, this, &DesktopNotifier::onActionInvoked);
    connect(service, &NotificationsInterface::NotificationClosed, this, &DesktopNotifier::onClosed);
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call(QStringLiteral("GetCapabilities")), 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        onCapabilities(reply.isError() ? QStringList() : reply.value());
    });
}

void DesktopNotifier::onCapabilities(const QStringList& capabilities)
{
    m_available = capabilities.contains(QStringLiteral("actions"));
    m_markup = capabilities.contains(QStringLiteral("body-markup"));
    emit ready(m_available);
}

QString DesktopNotifier::body(const Unread& unread, bool markup, const NewMail& newMail)
{
    const auto text = [markup](const QString& plain) { return markup ? plain.toHtmlEscaped() : plain; };
    QStringList lines;
    for (const auto& [login, count] : unread) {
        const QString s = count > 1 ? QStringLiteral("s") : QString();
        const QString line = text(login) + QStringLiteral(" : ") + QString::number(count) +
                             QStringLiteral(" message") + s + QStringLiteral(" non lu") + s +
                             QLatin1Char('.');
        lines << (markup ? QStringLiteral("<b>") + line + QStringLiteral("</b>") : line);
        for (const QString& message : newMail.value(login))
            lines << text(message);
    }
    return lines.join(QLatin1Char('\n'));
}

void DesktopNotifier::show(const Unread& unread, const NewMail& newMail)
{
    if (!m_available)
        return;
    // The id to replace is only known once the service answered; a pass sent before that would
    // stack a second notification, so the latest one waits for the answer.
    if (m_inFlight) {
        m_queued = unread;
        m_queuedNewMail = newMail;
        m_hasQueued = true;
        return;
    }
    // Nothing new to say: the same counts as the one on screen, or as the one the user closed.
    if ((m_isDismissed && unread == m_dismissed) || (m_open && unread == m_shown))
        return;
    m_isDismissed = false;
    if (unread.isEmpty()) {
        if (m_id != 0) {
            QDBusMessage close = call(QStringLiteral("CloseNotification"));
            close << m_id;
            QDBusConnection::sessionBus().asyncCall(close);
            m_id = 0;
        }
        m_shown.clear();
        m_open = false;
        return;
    }
    QStringList actions{QStringLiteral("default"), QStringLiteral("Ouvrir")};
    for (const auto& mailbox : unread)
        actions << OpenPrefix + mailbox.first << mailbox.first;
    // The hints let the desktop file the notice under the program's entry and as mail.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("tavlin")},
                            {QStringLiteral("category"), QStringLiteral("email.arrived")},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    QDBusMessage notify = call(QStringLiteral("Notify"));
    notify << QStringLiteral("Tavlin") << m_id << QStringLiteral("tavlin")
           << QStringLiteral("Nouveaux e-mails") << body(unread, m_markup, newMail) << actions << hints << -1;
    m_shown = unread;
    m_open = true;
    m_inFlight = true;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify, NotifyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, unread](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        m_inFlight = false;
        if (reply.isError()) {
            // Nothing on screen that a later pass with the same counts could count on.
            m_shown.clear();
            m_open = false;
            if (!m_hasQueued)
                emit notShown(unread);
        } else {
            m_id = reply.value();
        }
        if (m_hasQueued) {
            m_hasQueued = false;
            show(m_queued, m_queuedNewMail);
        }
    });
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action)
{
    if (id != m_id || m_shown.isEmpty())
        return;
    if (action == QLatin1String("default"))
        emit mailboxChosen(m_shown.constFirst().first);
    else if (action.startsWith(OpenPrefix))
        emit mailboxChosen(action.mid(OpenPrefix.size()));
}

void DesktopNotifier::onClosed(uint id, uint reason)
{
    if (id != m_id)
        return;
    m_id = 0;
    m_open = false;
    if (reason == DismissedByUser) {
        m_isDismissed = true;
        m_dismissed = m_shown;
    }
}

#include "desktopnotifier.moc"
#include "moc_desktopnotifier.cpp"
