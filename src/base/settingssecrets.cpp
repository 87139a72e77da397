#include "base/keyring.h"
#include "base/scramble.h"
#include "base/settings.h"
#include "base/settingsnotifier.h"
#include "base/settingsprivate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSettings>
#include <algorithm>
#include <functional>
#include <memory>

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

bool inKeyring(const QString& key)
{
    return QSettings().value(Key::keyringRecord(key)).toString() == QLatin1String("keyring");
}

// A password in the keyring leaves no trace in the file but its record; a mail account keeps
// its entry, empty, because the file's list of them gives their order.
void keepOutOfFile(const QString& key)
{
    if (Key::isMailbox(key))
        QSettings().setValue(key, QStringLiteral(""));
    else
        QSettings().remove(key);
    QSettings().setValue(Key::keyringRecord(key), QStringLiteral("keyring"));
}

QStringList secretKeys()
{
    QStringList keys{Key::AccountPassword, Key::ProxyPassword, Key::ParentalPassword};
    for (const QString& login : mailAccounts())
        keys << Key::mailbox(login);
    return keys;
}

const QString DefaultService = QStringLiteral("Tavlin");

// The passwords in memory and the keyring's work under way. File: no keyring answers (or the
// secrets were never loaded), every read goes to the file, but a password recorded in the keyring
// stays unknown. Probing: asking whether a keyring is there; changes wait for the answer.
// Keyring: memory is the store's face.
class Secrets : public QObject
{
public:
    enum class Mode { File, Probing, Keyring };
    enum class State { Waiting, Known, Failed };
    struct Secret
    {
        State state = State::Waiting;
        QString value; // the password when known, the failure's text when failed
    };

    using QObject::QObject;

    void load();
    QString password(const QString& key) const;
    bool known(const QString& key) const;
    QString failure(const QString& key) const;
    void set(const QString& key, const QString& plain);
    void forget(const QString& key);
    void flush();
    void forgetAll(const std::function<void()>& done);

    Mode mode = Mode::File;
    bool loaded = false;
    QHash<QString, int> writing; // keyring writes under way, per key

private:
    void probed(bool available);
    void readDone(const QString& key, Keyring::Status status, const QString& text);
    void writeDone(const QString& key, bool ok);
    void startWrite(const QString& key, const QString& plain);
    void resolve(const QString& key, State state, const QString& value);
    void finishLoading();
    Keyring* newKeyring();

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

Keyring* Secrets::newKeyring()
{
    return new Keyring(keyringService(), this);
}

void Secrets::load()
{
    delete m_keyring;
    m_memory.clear();
    writing.clear();
    m_reading = 0;
    loaded = false;
    mode = Mode::Probing;
    m_keyring = newKeyring();
    connect(m_keyring, &Keyring::probed, this, &Secrets::probed);
    connect(m_keyring, &Keyring::readDone, this, &Secrets::readDone);
    connect(m_keyring, &Keyring::writeDone, this, &Secrets::writeDone);
    m_keyring->probe();
}

void Secrets::resolve(const QString& key, State state, const QString& value)
{
    m_memory.insert(key, {state, value});
    emit SettingsNotifier::instance()->passwordResolved(key);
}

void Secrets::probed(bool available)
{
    mode = available ? Mode::Keyring : Mode::File;
    if (available) {
        for (const QString& key : secretKeys()) {
            if (m_memory.value(key).state == State::Known)
                continue; // set while probing; its write is among the deferred
            // A password the file holds is newer than the keyring's: it went there when the
            // keyring was missing or refused it. It moves over, unless the keyring holds one
            // already, which only someone who knew it may replace.
            const QString inFile = filePassword(key);
            if (!inFile.isEmpty() && !inKeyring(key)) {
                resolve(key, State::Known, inFile);
                startWrite(key, inFile);
            } else {
                ++m_reading;
                m_keyring->read(key);
            }
        }
    } else {
        for (auto it = m_memory.cbegin(); it != m_memory.cend();)
            it = it->state == State::Known ? std::next(it) : m_memory.erase(it);
        for (const QString& key : secretKeys()) {
            if (!m_memory.contains(key) && inKeyring(key))
                resolve(key, State::Failed, Keyring::failureText(Keyring::Failure::NoService,
                                                                QStringLiteral("le mot de passe y est rangé")));
        }
    }
    for (const auto& change : std::exchange(m_deferred, {}))
        change();
    if (m_reading == 0)
        finishLoading();
}

void Secrets::readDone(const QString& key, Keyring::Status status, const QString& text)
{
    // A value set meanwhile is newer than what the keyring held.
    if (m_memory.value(key).state != State::Known) {
        if (status == Keyring::Status::Found) {
            resolve(key, State::Known, text);
            // A copy typed while the keyring was away gives way to the entry.
            if (!filePassword(key).isEmpty())
                keepOutOfFile(key);
        } else if (status == Keyring::Status::NotFound && !inKeyring(key)) {
            resolve(key, State::Known, filePassword(key));
        } else if (status == Keyring::Status::NotFound) {
            resolve(key, State::Failed, Keyring::failureText(Keyring::Failure::NoEntry,
                                                              QStringLiteral("son entrée a disparu")));
        } else {
            resolve(key, State::Failed, text);
        }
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
    const Secret secret = m_memory.value(key);
    if (secret.state == State::Known)
        return secret.value;
    if (mode == Mode::File && !inKeyring(key))
        return filePassword(key);
    return QString();
}

bool Secrets::known(const QString& key) const
{
    return m_memory.value(key).state == State::Known || (mode == Mode::File && !inKeyring(key));
}

QString Secrets::failure(const QString& key) const
{
    const Secret secret = m_memory.value(key);
    return secret.state == State::Failed ? secret.value : QString();
}

void Secrets::set(const QString& key, const QString& plain)
{
    if (mode == Mode::File) {
        // Typed over a keyring entry this run could not read: it serves this run only, so
        // that it never takes that entry's place unseen. Otherwise the file is the store.
        if (inKeyring(key)) {
            m_memory.insert(key, {State::Known, plain});
            if (Key::isMailbox(key) && !QSettings().contains(key))
                QSettings().setValue(key, QStringLiteral(""));
        } else {
            m_memory.remove(key);
            setFilePassword(key, plain);
        }
        emit SettingsNotifier::instance()->passwordResolved(key);
        return;
    }
    m_memory.insert(key, {State::Known, plain});
    emit SettingsNotifier::instance()->passwordResolved(key);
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
        QSettings().remove(Key::keyringRecord(key));
        return;
    }
    if (Key::isMailbox(key))
        QSettings().setValue(key, QStringLiteral(""));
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
    if (secret.state != State::Known || secret.value.isNull())
        return; // removed meanwhile
    if (ok) {
        keepOutOfFile(key);
        return;
    }
    // The file keeps it. An entry recorded in the keyring stays the one read at the next start,
    // since the keyring refused to have it replaced; an unrecorded one would only hide the file's.
    setFilePassword(key, secret.value);
    if (!inKeyring(key))
        m_keyring->remove(key);
}

void Secrets::forget(const QString& key)
{
    QSettings().remove(Key::keyringRecord(key));
    if (mode == Mode::File) {
        m_memory.remove(key);
        return;
    }
    m_memory.insert(key, {State::Known, QString()});
    if (mode == Mode::Probing)
        m_deferred.append([this, key] { forget(key); });
    else
        m_keyring->remove(key);
}

void Secrets::flush()
{
    for (auto it = writing.cbegin(); it != writing.cend(); ++it) {
        const Secret secret = m_memory.value(it.key());
        if (secret.state == State::Known && !secret.value.isNull() && !inKeyring(it.key()))
            setFilePassword(it.key(), secret.value);
    }
}

void Secrets::forgetAll(const std::function<void()>& done)
{
    auto* keyring = newKeyring();
    auto left = std::make_shared<int>(0);
    const QStringList keys = secretKeys();
    *left = int(keys.size());
    connect(keyring, &Keyring::removeDone, keyring, [keyring, left, done] {
        if (--*left == 0) {
            keyring->deleteLater();
            done();
        }
    });
    for (const QString& key : keys) {
        QSettings().remove(Key::keyringRecord(key));
        keyring->remove(key);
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

Password knownPassword(const QString& key)
{
    if (!passwordKnown(key))
        return std::nullopt;
    const QString plain = password(key);
    return plain.isNull() ? QStringLiteral("") : plain;
}

QString passwordFailure(const QString& key)
{
    return secrets()->failure(key);
}

QString keyringService()
{
    const QString folder = QFileInfo(fileName()).absolutePath();
    if (QDir::cleanPath(folder) == QDir::cleanPath(QDir::homePath() + QStringLiteral("/.config/Tavlin")))
        return DefaultService;
    return DefaultService + QLatin1Char(':') + QDir::cleanPath(folder);
}

void forgetKeyringPasswords(const std::function<void()>& done)
{
    secrets()->forgetAll(done);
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
