#include "base/settings.h"

#include "base/settingsnotifier.h"
#include "base/settingsprivate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>

namespace Settings {

QString string(const QString& key)
{
    const QVariant v = QSettings().value(key);
    if (!v.isValid())
        return QString();
    QString s = v.toString();
    // An empty stored value must stay distinguishable from an absent one.
    return s.isNull() ? QStringLiteral("") : s;
}

int integer(const QString& key)
{
    bool ok = false;
    const int n = QSettings().value(key, 0).toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool boolean(const QString& key)
{
    return QSettings().value(key, false).toBool();
}

bool contains(const QString& key)
{
    return QSettings().contains(key);
}

// Qt rewrites the file keeping its permissions, so the owner-only mode set at start holds.
void setValue(const QString& key, const QVariant& value)
{
    QSettings().setValue(key, value);
    notifyChange(key);
}

void notifyChange(const QString& key)
{
    if (QCoreApplication::instance())
        emit SettingsNotifier::instance()->changed(key);
}

void remove(const QString& key)
{
    if (isSecret(key))
        forgetPassword(key);
    QSettings().remove(key);
    notifyChange(key);
}

QStringList mailAccounts()
{
    QSettings s;
    s.beginGroup(Key::MailAccounts);
    return s.childKeys();
}

QString fileName()
{
    return QSettings().fileName();
}

void secureStore()
{
    const QString file = fileName();
    const QString dir = QFileInfo(file).absolutePath();
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!QFile::exists(file)) {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace Settings

SettingsNotifier* SettingsNotifier::instance()
{
    // A child of the application, so it goes before the event loop's objects do.
    static QPointer<SettingsNotifier> notifier;
    if (!notifier)
        notifier = new SettingsNotifier(QCoreApplication::instance());
    return notifier;
}

#include "moc_settingsnotifier.cpp"
