#pragma once

#include <QString>

class QWidget;

// Asks the user, through the modal seam, before something that cannot be undone; `question`
// names what goes. True when the user says yes.
bool askFirst(QWidget* parent, const QString& question);
