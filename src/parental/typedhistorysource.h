#pragma once

#include "parental/browserlock.h"

#include <QList>
#include <QString>
#include <QStringList>

// One address the user typed, as one browser profile keeps it.
struct TypedAddress
{
    QString entry;        // the browser's own row id
    QString value;        // the address as stored
    qint64 lastTyped = 0; // microseconds since 1970; 0 when unknown
};

// The typed-address history of one browser profile: a SQLite database of the browser's own
// schema, and the lock by which the running browser marks it.
class TypedHistorySource
{
public:
    enum class Family { Firefox, Chromium };
    enum class EraseResult { Erased, BrowserRunning, Failed };

    TypedHistorySource(Family family, const QString& browser, const QString& database,
                       const QString& lockLink);

    Family family() const { return m_family; }
    // The browser's name as the user knows it ("Firefox", "Google Chrome", ...).
    QString browser() const { return m_browser; }
    QString database() const { return m_database; }
    QString lockLink() const { return m_lockLink; }

    // Every typed address of the profile, whatever its scheme, newest first: read in place when
    // the browser leaves the database alone, else from a copy of it (the browser may hold it
    // locked); an unreadable one gives nothing.
    QList<TypedAddress> read() const;
    bool isBrowserRunning() const;
    // Clears what makes an address typed, in one transaction, leaving the rest of the history.
    // Refused while the browser runs: its own copy of the history would write it all back.
    EraseResult erase() const;

private:
    Family m_family;
    QString m_browser;
    QString m_database;
    QString m_lockLink;
};
