#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One reading of the line, as the line window and the archive know it and the history keeps it.
// A value the page did not carry stays empty.
struct LineReading
{
    QDateTime time;
    QString offer;
    std::optional<int> lengthMeters;
    std::optional<double> attenuationDb;
    QString syncState;
    std::optional<int> downKbits;
    std::optional<int> upKbits;
    std::optional<double> noiseMarginDb;
};

// One rate test's result.
struct RateReading
{
    QDateTime time;
    qint64 kiloBits = 0;
    qint64 kiloBytes = 0;
};
