/*
 * Finds out whether a tray exists by two routes: a StatusNotifierWatcher on the session bus
 * reporting a registered host, and an X client owning the _NET_SYSTEM_TRAY_S0 selection.
 * TrayWatch, a single instance parented to the application, takes one blocking look of each kind
 * when it is built. After that it follows changes through D-Bus owner-change and watcher signals,
 * and through XFixes selection events read in a native event filter. Every change goes through
 * update, which emits availabilityChanged only when the combined "either one" answer flips.
 * TrayProbe::available reads that cached answer unless a test override is set, and setOverride
 * emits the same signal when it flips the answer.
 */
#include "app/trayprobe.h"

#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

const char* const WatcherService = "org.kde.StatusNotifierWatcher";
const char* const WatcherPath = "/StatusNotifierWatcher";

// Declared signals are connected to the bus's by QDBusAbstractInterface itself.
class NotifierWatcher : public QDBusAbstractInterface
{
    Q_OBJECT
public:
    // The service name doubles as the interface name the signals are looked up under.
    explicit NotifierWatcher(QObject* parent)
        : QDBusAbstractInterface(QString::fromLatin1(WatcherService), QString::fromLatin1(WatcherPath),
                                 WatcherService, QDBusConnection::sessionBus(), parent)
    {
    }

signals:
    // These names must match the bus signals exactly for the automatic connection to happen.
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();
};

// A Properties.Get call for IsStatusNotifierHostRegistered, used both by the blocking first look
// and by the asynchronous re-asks.
QDBusMessage hostQuery()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(WatcherService), QString::fromLatin1(WatcherPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(WatcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    return get;
}

bool hostAnswer(const QDBusMessage& reply)
{
    // An error, a timeout or an empty reply all read as "no host". The property arrives wrapped in
    // a variant.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

xcb_connection_t* xConnection()
{
    // Null without an application or on a non-X11 platform, which leaves the X route switched off.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t trayAtom(xcb_connection_t* connection)
{
    // Only the first screen's tray selection is checked.
    const char* name = "_NET_SYSTEM_TRAY_S0";
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    // The reply is allocated by xcb and released with free. A failed request yields null and so
    // XCB_ATOM_NONE.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// -1 means no override, 0 means no tray, 1 means a tray.
int& override()
{
    static int value = -1;
    return value;
}

} // namespace

namespace TrayProbe {

bool notifierHostRegistered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no bus, no bus interface or no watcher service, the answer is false without any wait.
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(QString::fromLatin1(WatcherService)))
        return false;
    // Blocks for up to 500 ms.
    return hostAnswer(bus.call(hostQuery(), QDBus::Block, 500));
}

bool xembedTrayPresent()
{
    xcb_connection_t* connection = xConnection();
    const xcb_atom_t atom = connection ? trayAtom(connection) : xcb_atom_t(XCB_ATOM_NONE);
    if (atom == XCB_ATOM_NONE)
        return false;
    // A blocking round trip. An owner of XCB_WINDOW_NONE means no tray holds the selection.
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool available()
{
    if (override() >= 0)
        return override() == 1;
    return TrayWatch::instance()->available();
}

void setOverride(int value)
{
    // Compares the answer before and after, so an override equal to the real state emits nothing.
    // For example, a real tray with override 1 gives no signal.
    const bool before = available();
    override() = value;
    // Tests stand in for a panel coming or going.
    if (available() != before)
        emit TrayWatch::instance()->availabilityChanged(available());
}

} // namespace TrayProbe

TrayWatch* TrayWatch::instance()
{
    // Built on first use, and that first call makes the blocking probes.
    static TrayWatch* watch = new TrayWatch;
    return watch;
}

TrayWatch::TrayWatch() : QObject(qApp)
{
    // The initial state is read before the watchers start; later changes come only from them.
    m_notifierHost = TrayProbe::notifierHostRegistered();
    m_xembedTray = TrayProbe::xembedTrayPresent();
    watchNotifierHost();
    watchXTray();
}

void TrayWatch::update(bool notifierHost, bool xembedTray)
{
    const bool before = available();
    m_notifierHost = notifierHost;
    m_xembedTray = xembedTray;
    // Only a flip of the combined answer is signalled, so losing one kind of tray while the other
    // remains emits nothing.
    if (available() != before)
        emit availabilityChanged(available());
}

void TrayWatch::watchNotifierHost()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus connection only the X route is followed.
    if (!bus.isConnected())
        return;
    auto* service = new QDBusServiceWatcher(QString::fromLatin1(WatcherService), bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(service, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // An empty new owner means the watcher left, taking its host with it. A new owner
                // is asked asynchronously whether a host is registered.
                if (newOwner.isEmpty())
                    update(false, m_xembedTray);
                else
                    askNotifierHost();
            });
    auto* watcher = new NotifierWatcher(this);
    connect(watcher, &NotifierWatcher::StatusNotifierHostRegistered, this,
            [this] { update(true, m_xembedTray); });
    // An unregistration is not taken as "no host", since another host may remain; the watcher is
    // asked instead.
    connect(watcher, &NotifierWatcher::StatusNotifierHostUnregistered, this, &TrayWatch::askNotifierHost);
}

void TrayWatch::askNotifierHost()
{
    // The reply is awaited for up to 2 s, and a timeout reads as no host.
    auto* call =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(hostQuery(), 2000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        // The watcher is the signal's sender, so it is freed later rather than inside its own
        // signal.
        finished->deleteLater();
        update(hostAnswer(finished->reply()), m_xembedTray);
    });
}

// XFixes reports every change of the tray selection's owner, a panel's restart included.
void TrayWatch::watchXTray()
{
    xcb_connection_t* connection = xConnection();
    if (!connection)
        return;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    m_trayAtom = trayAtom(connection);
    // Without XFixes or the atom, m_xfixesEvent stays 0 and the filter lets everything pass
    // untouched.
    if (!xfixes || !xfixes->present || m_trayAtom == XCB_ATOM_NONE)
        return;
    // The version request must precede other XFixes requests. Its reply is freed unread.
    std::free(
        xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));
    // The selection-notify code is an offset from the extension's first event number.
    m_xfixesEvent = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    // The first screen's root, matching the S0 selection.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_xfixes_select_selection_input(connection, root, m_trayAtom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Flushed so the subscription is sent now rather than with some later request.
    xcb_flush(connection);
    qApp->installNativeEventFilter(this);
}

bool TrayWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_xfixesEvent == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events delivered by SendEvent; masking it compares the event code alone.
    if ((event->response_type & 0x7f) != m_xfixesEvent)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection == m_trayAtom)
        update(m_notifierHost, notify->owner != XCB_WINDOW_NONE);
    // Always returns false so that Qt still handles the event itself.
    return false;
}

#include "trayprobe.moc"

#include "moc_trayprobe.cpp"
