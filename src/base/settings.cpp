#include "base/settings.h"

#include "base/passwordstore.h"
#include "base/scramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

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

// A scrambled text holding UTF-16 surrogates (what U+2020..U+281F scramble to) cannot go through
// the file's UTF-8 text, so it is kept as its raw UTF-16 code units; every other value keeps the
// plain text form that older files hold.
static QString filePassword(const QString& key)
{
    const QVariant v = QSettings().value(key);
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray units = v.toByteArray();
        QString scrambled(units.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < scrambled.size(); ++i)
            scrambled[i] = QChar(static_cast<char16_t>(quint8(units[2 * i]) | quint8(units[2 * i + 1]) << 8));
        return unscramble(scrambled);
    }
    const QString s = string(key);
    return s.isNull() ? s : unscramble(s);
}

bool contains(const QString& key)
{
    return QSettings().contains(key);
}

// Qt rewrites the file keeping its permissions, so the owner-only mode set at start holds.
void setValue(const QString& key, const QVariant& value)
{
    QSettings s;
    s.setValue(key, value);
}

static void setFilePassword(const QString& key, const QString& plain)
{
    const QString scrambled = scramble(plain);
    const bool surrogates =
        std::any_of(scrambled.cbegin(), scrambled.cend(), [](QChar c) { return c.isSurrogate(); });
    if (!surrogates) {
        setValue(key, scrambled);
        return;
    }
    QByteArray units;
    units.reserve(scrambled.size() * 2);
    for (QChar c : scrambled)
        units.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    setValue(key, units);
}

// A password in the keyring leaves no trace in the file; a mail account keeps its entry, empty,
// because the file's list of them gives their order.
static void keepOutOfFile(const QString& key)
{
    if (Key::isMailbox(key))
        setValue(key, QStringLiteral(""));
    else
        QSettings().remove(key);
}

static bool inKeyring(const QString& key)
{
    return PasswordStore::isPasswordKey(key) && PasswordStore::available();
}

QString password(const QString& key)
{
    if (inKeyring(key)) {
        const QString plain = PasswordStore::read(key);
        if (!plain.isNull())
            return plain;
    }
    return filePassword(key);
}

void setPassword(const QString& key, const QString& plain)
{
    if (inKeyring(key)) {
        if (!plain.isEmpty() && PasswordStore::write(key, plain)) {
            keepOutOfFile(key);
            return;
        }
        // A stale entry would hide the value the file now holds.
        PasswordStore::remove(key);
    }
    setFilePassword(key, plain);
}

void remove(const QString& key)
{
    if (inKeyring(key))
        PasswordStore::remove(key);
    QSettings().remove(key);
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

void PasswordStore::migrate()
{
    if (!available())
        return;
    QStringList keys{Settings::Key::AccountPassword, Settings::Key::ProxyPassword,
                     Settings::Key::ParentalPassword};
    for (const QString& login : Settings::mailAccounts())
        keys << Settings::Key::mailbox(login);
    for (const QString& key : keys) {
        const QString plain = Settings::filePassword(key);
        if (plain.isEmpty())
            continue;
        // The file keeps the value unless the keyring took it and gives it back.
        if (write(key, plain) && read(key) == plain)
            Settings::keepOutOfFile(key);
    }
}
