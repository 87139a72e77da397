#pragma once

#include <QObject>
#include <QString>

// The desktop keyring (a Secret Service on the session bus) under one service name, spoken to
// asynchronously: every call returns at once and answers by a signal. It knows nothing of what
// the keys mean. Jobs run one after another in call order, so a write followed by a read of
// the same key reads what was written.
class Keyring : public QObject
{
    Q_OBJECT

public:
    enum class Status { Found, NotFound, Failed };
    Q_ENUM(Status)

    explicit Keyring(const QString& service, QObject* parent = nullptr);

    // Whether a Secret Service owns its name on the session bus; answers with probed(). No
    // session bus (or none that could be reached without launching one) means no.
    void probe(int timeoutMs = 1000);
    // Not found only when the keyring's default collection is unlocked: a locked one hides its
    // entries, which is no answer about them. A failure's text says why, in French, followed by
    // the keyring's own reason.
    void read(const QString& key);
    void write(const QString& key, const QString& text);
    void remove(const QString& key);

    enum class Failure { Refused, NoEntry, NoService, Other };
    // Why a read failed, as readDone() gives it: which failure, then `reason` in brackets.
    static QString failureText(Failure which, const QString& reason = QString());

signals:
    void probed(bool available);
    void readDone(const QString& key, Keyring::Status status, const QString& text);
    void writeDone(const QString& key, bool ok);
    void removeDone(const QString& key);

private:
    void confirmNotFound(const QString& key);

    QString m_service;
};
