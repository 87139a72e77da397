#pragma once

#include <QString>

// The desktop keyring (a Secret Service on the session bus), one entry per password under the
// service "Tavlin", keyed by the settings key it stands for. Settings::password() and
// Settings::setPassword() go through it when a keyring answers; otherwise the scrambled settings
// value stays the store.
namespace PasswordStore {

// Asked once per run, with a short timeout: no session bus or no Secret Service means no.
bool available();

// The keyring is spoken to from the GUI thread's event loop (which also sees any unlock prompt
// through); another thread waits for the answer without blocking the GUI thread, and gets null
// when it is asked to stop meanwhile.
// Null when the keyring holds no entry for the key or cannot be read.
QString read(const QString& key);
// True once the keyring confirmed the write.
bool write(const QString& key, const QString& plain);
void remove(const QString& key);

// Whether a settings key names a password.
bool isPasswordKey(const QString& key);

// Moves every scrambled password of the settings file into the keyring, removing it from the
// file only after the keyring confirmed the write. Does nothing without a keyring.
void migrate();

} // namespace PasswordStore
