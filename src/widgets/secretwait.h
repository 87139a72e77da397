#pragma once

#include <QStringList>
#include <functional>

class QWidget;

// How a window gets to send a request that needs passwords the keyring may not have given back
// yet: the request waits under the wait cursor. A password that does not come within
// SecretWait::DeadlineMs, or that the keyring failed to give, is said by an alert, and the
// window then closes (unless kept open: a dialog whose fields hold the user's typing, or a
// window that is not the request's own). Nothing runs once the window is gone.
namespace SecretWait {

enum class OnFailure { Close, KeepOpen };
constexpr int DeadlineMs = 10000;

bool allKnown(const QStringList& keys);
// Runs `send` at once when every password in `keys` is known.
void whenKnown(QWidget* window, const QStringList& keys, std::function<void()> send,
               OnFailure onFailure = OnFailure::Close);

} // namespace SecretWait
