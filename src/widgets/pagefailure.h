#pragma once

#include <QString>

class PageReply;
class QDialog;

// Shown when a provider page lacks the marker that proves it is the expected page.
QString providerUnavailableMessage();

// What to say when `reply` brought no page: the window's own `usual` words, unless the proxy
// refused its credentials, which only the user can mend, in the configuration.
QString failureText(const PageReply& reply, const QString& usual);

// The usual end of a window whose page could not be read: the message over it, then closed.
void alertAndClose(QDialog* window, const QString& message);
