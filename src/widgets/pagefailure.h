#pragma once

#include <QString>

class QDialog;

// Shown when a provider page lacks the marker that proves it is the expected page.
QString providerUnavailableMessage();

// The usual end of a window whose page could not be read: the message over it, then closed.
void alertAndClose(QDialog* window, const QString& message);
