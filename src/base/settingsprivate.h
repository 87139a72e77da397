#pragma once

#include <QString>

// Between the two halves of the settings store: plain values and passwords.
namespace Settings {

void notifyChange(const QString& key);
// A password key's removal from memory and keyring; the caller removes the file's value.
void forgetPassword(const QString& key);

} // namespace Settings
