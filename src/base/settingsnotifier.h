#pragma once

#include <QObject>
#include <QString>

// Tells the program's parts that a setting changed through this program, so that none has to
// relay it for another. Lives on the GUI thread.
class SettingsNotifier : public QObject
{
    Q_OBJECT

public:
    static SettingsNotifier* instance();

signals:
    void changed(const QString& key);
    // Every password that could be read is in memory (also after a reload).
    void secretsLoaded();
    // A change could not be written to the settings file, `reason` in French. Sent once until a
    // write goes through again, so that one cause is told once however many changes it costs.
    void writeFailed(const QString& reason);
    // That password became known, or the keyring's failure to give it is known.
    void passwordResolved(const QString& key);

private:
    using QObject::QObject;
};
