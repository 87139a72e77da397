#pragma once

class QWidget;

namespace SettingsFailure {

// From now on, tells the user over `parent` when a change of the settings could not be saved,
// with the reason, once per cause (the store sends each cause once).
void reportTo(QWidget* parent);

} // namespace SettingsFailure
