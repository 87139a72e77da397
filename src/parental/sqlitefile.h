#pragma once

#include <QSqlDatabase>
#include <QString>

// A private connection of Qt's SQLite driver to one database file, closed and unregistered
// when it goes out of scope. Browsers' databases are never waited for: a lock held by a
// running browser makes the statement fail at once instead of freezing the window.
class SqliteFile
{
public:
    // Immutable: read as a file nobody writes, without locks and without leaving -wal or -shm
    // files beside it.
    enum class Mode { ReadOnly, Immutable, ReadWrite };
    SqliteFile(const QString& fileName, Mode mode);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    QSqlDatabase& database() { return m_db; }

    // Runs statements in order inside one immediate transaction; all or nothing.
    // Returns the SQLite error code of the first failure (0 when committed).
    int runInTransaction(const QStringList& statements);

private:
    QString m_name;
    QSqlDatabase m_db;
};

// SQLite's result codes that say another connection holds the database.
bool isBusyCode(int code);
