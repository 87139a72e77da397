#include "base/keyring.h"
#include "base/scramble.h"
#include "base/settings.h"
#include "base/settingsnotifier.h"
#include "base/settingsprivate.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSettings>
#include <algorithm>
#include <functional>

namespace Settings {

namespace {

// A scrambled text holding UTF-16 surrogates (what U+2020..U+281F scramble to) cannot go through
// the file's UTF-8 text, so it is kept as its raw UTF-16 code units; every other value keeps the
// plain text form that older files hold.
QString filePassword(const QString& key)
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

void setFilePassword(const QString& key, const QString& plain)
{
    const QString scrambled = scramble(plain);
    const bool surrogates =
        std::any_of(scrambled.cbegin(), scrambled.cend(), [](QChar c) { return c.isSurrogate(); });
    if (!surrogates) {
        QSettings().setValue(key, scrambled);
        return;
    }
    QByteArray units;
    units.reserve(scrambled.size() * 2);
    for (QChar c : scrambled)
        units.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QSettings().setValue(key, units);
}

// A password in the keyring leaves no trace in the file; a mail account keeps its entry, empty,
// because the file's list of them gives their order.
void keepOutOfFile(const QString& key)
{
    if (Key::isMailbox(key))
        QSettings().setValue(key, QStringLiteral(""));
    else
        QSettings().remove(key);
}

QStringList secretKeys()
{
    QStringList keys{Key::AccountPassword, Key::ProxyPassword, Key::ParentalPassword};
    for (const QString& login : mailAccounts())
        keys << Key::mailbox(login);
    return keys;
}

// The passwords in memory and the keyring's work under way. File: no keyring answers (or the
// secrets were never loaded), every read goes to the file. Probing: asking whether a keyring
// is there; changes wait for the answer. Keyring: memory is the store's face.
class Secrets : public QObject
{
public:
    enum class Mode { File, Probing, Keyring };
    struct Secret
    {
        bool known = false;
        QString value;
    };

    using QObject::QObject;

    void load();
    QString password(const QString& key) const;
    bool known(const QString& key) const;
    void set(const QString& key, const QString& plain);
    void forget(const QString& key);
    void flush();

    Mode mode = Mode::File;
    bool loaded = false;
    QHash<QString, int> writing; // keyring writes under way, per key

private:
    void probed(bool available);
    void readDone(const QString& key, Keyring::Status status, const QString& text);
    void writeDone(const QString& key, bool ok);
    void startWrite(const QString& key, const QString& plain);
    void finishLoading();

    QPointer<Keyring> m_keyring;
    QHash<QString, Secret> m_memory;
    int m_reading = 0;
    QList<std::function<void()>> m_deferred;
};

Secrets* secrets()
{
    static QPointer<Secrets> instance;
    if (!instance)
        instance = new Secrets(QCoreApplication::instance());
    return instance;
}

void Secrets::load()
{
    delete m_keyring;
    m_memory.clear();
    writing.clear();
    m_reading = 0;
    loaded = false;
    mode = Mode::Probing;
    m_keyring = new Keyring(QStringLiteral("Tavlin"), this);
    connect(m_keyring, &Keyring::probed, this, &Secrets::probed);
    connect(m_keyring, &Keyring::readDone, this, &Secrets::readDone);
    connect(m_keyring, &Keyring::writeDone, this, &Secrets::writeDone);
    m_keyring->probe();
}

void Secrets::probed(bool available)
{
    mode = available ? Mode::Keyring : Mode::File;
    if (available) {
        for (const QString& key : secretKeys()) {
            if (m_memory.value(key).known)
                continue; // set while probing; its write is among the deferred
            // A password the file holds is newer than the keyring's: it went there when the
            // keyring was missing or refused it. It moves over.
            const QString inFile = filePassword(key);
            if (!inFile.isEmpty()) {
                m_memory.insert(key, {true, inFile});
                startWrite(key, inFile);
            } else {
                ++m_reading;
                m_keyring->read(key);
            }
        }
    } else {
        m_memory.clear();
    }
    for (const auto& change : std::exchange(m_deferred, {}))
        change();
    if (m_reading == 0)
        finishLoading();
}

void Secrets::readDone(const QString& key, Keyring::Status status, const QString& text)
{
    // A value set meanwhile is newer than what the keyring held.
    if (!m_memory.value(key).known) {
        if (status == Keyring::Status::Found)
            m_memory.insert(key, {true, text});
        else if (status == Keyring::Status::NotFound)
            m_memory.insert(key, {true, filePassword(key)});
    }
    if (--m_reading == 0 && !loaded)
        finishLoading();
}

void Secrets::finishLoading()
{
    loaded = true;
    emit SettingsNotifier::instance()->secretsLoaded();
}

QString Secrets::password(const QString& key) const
{
    if (mode == Mode::File)
        return filePassword(key);
    return m_memory.value(key).value;
}

bool Secrets::known(const QString& key) const
{
    return mode == Mode::File || m_memory.value(key).known;
}

void Secrets::set(const QString& key, const QString& plain)
{
    if (mode == Mode::File)
        return setFilePassword(key, plain);
    m_memory.insert(key, {true, plain});
    if (mode == Mode::Probing) {
        m_deferred.append([this, key, plain] { set(key, plain); });
        // Listed at once, like any account.
        if (Key::isMailbox(key) && !QSettings().contains(key))
            QSettings().setValue(key, QStringLiteral(""));
        return;
    }
    if (plain.isEmpty()) {
        m_keyring->remove(key);
        setFilePassword(key, plain);
        return;
    }
    if (Key::isMailbox(key))
        keepOutOfFile(key);
    startWrite(key, plain);
}

void Secrets::startWrite(const QString& key, const QString& plain)
{
    ++writing[key];
    m_keyring->write(key, plain);
}

void Secrets::writeDone(const QString& key, bool ok)
{
    if (!writing.contains(key) || --writing[key] > 0)
        return; // a later write decides
    writing.remove(key);
    const Secret secret = m_memory.value(key);
    if (!secret.known || secret.value.isNull())
        return; // removed meanwhile
    if (ok) {
        keepOutOfFile(key);
        return;
    }
    // The file keeps it; a stale entry would hide it at the next start.
    setFilePassword(key, secret.value);
    m_keyring->remove(key);
}

void Secrets::forget(const QString& key)
{
    if (mode == Mode::File)
        return;
    m_memory.insert(key, {true, QString()});
    if (mode == Mode::Probing)
        m_deferred.append([this, key] { forget(key); });
    else
        m_keyring->remove(key);
}

void Secrets::flush()
{
    for (auto it = writing.cbegin(); it != writing.cend(); ++it) {
        const Secret secret = m_memory.value(it.key());
        if (secret.known && !secret.value.isNull())
            setFilePassword(it.key(), secret.value);
    }
}

} // namespace

bool isSecret(const QString& key)
{
    return key == Key::AccountPassword || key == Key::ProxyPassword || key == Key::ParentalPassword ||
           Key::isMailbox(key);
}

void loadSecrets()
{
    secrets()->load();
}

bool secretsLoaded()
{
    return secrets()->loaded;
}

bool usesKeyring()
{
    return secrets()->mode == Secrets::Mode::Keyring;
}

QString password(const QString& key)
{
    return secrets()->password(key);
}

bool passwordKnown(const QString& key)
{
    return secrets()->known(key);
}

bool hasPassword(const QString& key)
{
    return !passwordKnown(key) || !password(key).isNull();
}

void setPassword(const QString& key, const QString& plain)
{
    secrets()->set(key, plain);
    notifyChange(key);
}

bool secretsPending()
{
    return !secrets()->writing.isEmpty() || secrets()->mode == Secrets::Mode::Probing;
}

void flushSecrets()
{
    secrets()->flush();
}

void forgetPassword(const QString& key)
{
    secrets()->forget(key);
}

} // namespace Settings
