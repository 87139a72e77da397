/*
 * Holds back a request that needs passwords until all of them are known. whenKnown sends at once
 * when they are. Otherwise a Waiter, parented to the window, holds the wait cursor, checks again
 * on each passwordResolved notification and arms a deadline. The first outcome wins: finish pops
 * the cursor, drops the notifications and sets m_done, so a later timeout does nothing.
 */
#include "widgets/secretwait.h"

#include "base/settings.h"
#include "base/settingsnotifier.h"
#include "net/accountpage.h"
#include "widgets/alertformimpl.h"
#include "widgets/waitcursor.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace SecretWait {

namespace {

// Lives as the window's child while it waits, so that a window closed meanwhile takes the
// waiting (and its wait cursor) with it.
class Waiter : public QObject
{
public:
    Waiter(QWidget* window, const QStringList& keys, std::function<void()> send, OnFailure onFailure)
        : QObject(window), m_window(window), m_keys(keys), m_send(std::move(send)), m_onFailure(onFailure)
    {
        m_cursor.push();
        connect(SettingsNotifier::instance(), &SettingsNotifier::passwordResolved, this, &Waiter::check);
        // The Waiter is the timer's context object, so the lambda never runs after the Waiter is
        // deleted.
        QTimer::singleShot(DeadlineMs, this, [this] { fail(keyringSilentText()); });
    }

    void check()
    {
        // A failure reported for any key ends the wait, even while other keys are still pending.
        for (const QString& key : std::as_const(m_keys)) {
            const QString failure = Settings::passwordFailure(key);
            if (!failure.isEmpty())
                return fail(keyringFailedText(failure));
        }
        for (const QString& key : std::as_const(m_keys)) {
            if (!Settings::passwordKnown(key))
                return;
        }
        finish();
        const QPointer<Waiter> self(this);
        // send may close the window and delete this child with it; the QPointer shows whether
        // deleteLater is still possible.
        m_send();
        if (self)
            deleteLater();
    }

private:
    void finish()
    {
        m_cursor.pop();
        disconnect(SettingsNotifier::instance(), nullptr, this, nullptr);
        m_done = true;
    }

    void fail(const QString& text)
    {
        if (m_done)
            return;
        finish();
        const QPointer<Waiter> self(this);
        AlertFormImpl::alert(m_window, text);
        if (!self)
            return; // the window went while the alert was up
        // Only Close closes the window; with KeepOpen, what the user typed stays there.
        if (m_onFailure == OnFailure::Close)
            m_window->close();
        deleteLater();
    }

    QWidget* m_window;
    QStringList m_keys;
    std::function<void()> m_send;
    OnFailure m_onFailure;
    WaitCursor m_cursor;
    bool m_done = false;
};

} // namespace

bool allKnown(const QStringList& keys)
{
    for (const QString& key : keys) {
        if (!Settings::passwordKnown(key))
            return false;
    }
    return true;
}

void whenKnown(QWidget* window, const QStringList& keys, std::function<void()> send, OnFailure onFailure)
{
    if (allKnown(keys)) {
        send();
        return;
    }
    // Without a window there is nothing to own the waiter, so the request is dropped.
    if (!window)
        return;
    auto* waiter = new Waiter(window, keys, std::move(send), onFailure);
    // The keyring may have failed already.
    waiter->check();
}

} // namespace SecretWait
