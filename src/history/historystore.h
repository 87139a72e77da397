#pragma once

#include "base/linereading.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Every reading of the line and every rate test, kept in one SQLite file of the user's data
// folder. Opened at first use; a file that cannot be opened or is damaged is renamed aside with
// the date and a new store is started, which setAside() reports once.
class HistoryStore : public QObject
{
    Q_OBJECT
public:
    explicit HistoryStore(const QString& path = defaultPath(), QObject* parent = nullptr);
    ~HistoryStore() override;

    // ~/.local/share/Tavlin/history.sqlite
    static QString defaultPath();
    // The program's one store, on the default path.
    static HistoryStore& shared();

    QString path() const { return m_path; }
    bool isUsable();

    // Newest first.
    QVector<LineReading> readings();
    QVector<RateReading> rates();

    // An archived reading, added once per source (its file name); false when already there.
    bool addArchived(const LineReading& reading, const QString& source);
    // Readings of one import go in together.
    bool transaction();
    bool commit();

    // Whether the archive files were already taken in; set once they were.
    bool archivesImported();
    void setArchivesImported();

public:
    void record(const LineReading& reading);
    void recordRate(const RateReading& rate);

signals:
    // The damaged file now has the name `asideName`.
    void setAside(const QString& asideName);

private:
    bool open();
    bool openFile();
    void closeFile();
    bool insertReading(const LineReading& reading, const QString& source);

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    bool m_tried = false;
    bool m_usable = false;
};
