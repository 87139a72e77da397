#include "widgets/settingsfailure.h"

#include "base/settingsnotifier.h"
#include "widgets/alertformimpl.h"

#include <QWidget>

namespace SettingsFailure {

void reportTo(QWidget* parent)
{
    // Queued: the change was made deep inside some window's work, which must not wait on the user.
    QObject::connect(
        SettingsNotifier::instance(), &SettingsNotifier::writeFailed, parent,
        [parent](const QString& reason) {
            AlertFormImpl::alert(parent,
                                 QStringLiteral("Les réglages n'ont pas pu être enregistrés : ") + reason);
        },
        Qt::QueuedConnection);
}

} // namespace SettingsFailure
