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
    // That password became known, or the keyring's failure to give it is known.
    void passwordResolved(const QString& key);

private:
    using QObject::QObject;
};
