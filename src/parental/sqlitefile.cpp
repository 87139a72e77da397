#include "parental/sqlitefile.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QtDebug>

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("tavlin-browser-history-%1").arg(counter.fetchAndAddRelaxed(1));
}

int errorCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && code != 0 ? code : -1;
}

} // namespace

SqliteFile::SqliteFile(const QString& fileName, Mode mode) : m_name(nextConnectionName())
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=0");
    if (mode == Mode::Immutable) {
        m_db.setDatabaseName(QUrl::fromLocalFile(fileName).toString(QUrl::FullyEncoded) +
                             QStringLiteral("?immutable=1"));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        m_db.setDatabaseName(fileName);
    }
    if (mode != Mode::ReadWrite)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(options);
    if (!m_db.open())
        qDebug() << "SqliteFile :" << fileName << m_db.lastError().text();
}

SqliteFile::~SqliteFile()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

int SqliteFile::runInTransaction(const QStringList& statements)
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return errorCode(query.lastError());
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            const int code = errorCode(query.lastError());
            qDebug() << "SqliteFile :" << m_db.databaseName() << query.lastError().text();
            query.exec(QStringLiteral("ROLLBACK"));
            return code;
        }
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const int code = errorCode(query.lastError());
        query.exec(QStringLiteral("ROLLBACK"));
        return code;
    }
    return 0;
}

bool isBusyCode(int code)
{
    // SQLITE_BUSY and SQLITE_LOCKED, with or without their extended bits.
    return (code & 0xFF) == 5 || (code & 0xFF) == 6;
}
