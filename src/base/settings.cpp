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

namespace {

// Why the file could not be written, for the user: QSettings only says that it could not.
QString writeFailure(const QSettings& store)
{
    const QFileInfo file(store.fileName());
    const QFileInfo folder(file.absolutePath());
    if (store.status() == QSettings::FormatError)
        return QStringLiteral("le fichier %1 est illisible").arg(file.filePath());
    if (folder.exists() && !folder.isDir())
        return QStringLiteral("%1 n'est pas un dossier").arg(folder.filePath());
    if (file.isDir())
        return QStringLiteral("%1 est un dossier").arg(file.filePath());
    if (file.exists() && !file.isWritable())
        return QStringLiteral("le fichier %1 est en lecture seule").arg(file.filePath());
    if (!folder.exists() || !folder.isWritable())
        return QStringLiteral("le dossier %1 n'est pas accessible en écriture").arg(folder.filePath());
    return QStringLiteral("l'écriture de %1 a échoué").arg(file.filePath());
}

// Written at once rather than when the temporary store goes, so that a failure is seen.
void reportWrite(QSettings& store)
{
    static bool failing = false;
    store.sync();
    const bool failed = store.status() != QSettings::NoError;
    if (failed && !failing && QCoreApplication::instance())
        emit SettingsNotifier::instance()->writeFailed(writeFailure(store));
    failing = failed;
}

} // namespace

// Qt rewrites the file keeping its permissions, so the owner-only mode set at start holds.
void setValue(const QString& key, const QVariant& value)
{
    QSettings store;
    store.setValue(key, value);
    reportWrite(store);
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
    QSettings store;
    store.remove(key);
    reportWrite(store);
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
