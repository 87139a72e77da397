#pragma once

#include <QObject>

// The line and speed history: its store, the import of the line archives, what its window shows.
class HistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void storeRoundTrip_data();
    void storeRoundTrip();
    void rateRoundTrip();
    void storeOwnerOnly();
    void damagedStoreSetAside_data();
    void damagedStoreSetAside();
    void storeFileFaults_data();
    void storeFileFaults();
    void lockedStoreKeepsReadings_data();
    void lockedStoreKeepsReadings();
    void readOnlyFolderWrittenLater();
    void latestReading_data();
    void latestReading();

    void pageReading_data();
    void pageReading();
    void archiveReading_data();
    void archiveReading();
    void importOnce();
    void importMarkedOnlyWhenCommitted();

    void tableCells_data();
    void tableCells();
    void chartSeries_data();
    void chartSeries();
    void csvBytes();
};
