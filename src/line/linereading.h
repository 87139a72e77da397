#pragma once

#include "base/linereading.h"

#include <QDate>
#include <QString>

#include <optional>

struct LineFeatures;

// The rows of the DSLAM table the history follows, found by their labels.
struct DslamValues
{
    QString syncState;
    std::optional<int> downKbits;
    std::optional<int> upKbits;
    std::optional<double> noiseMarginDb;
};

// From the page's table or an archive's (both keep the provider's rows).
DslamValues dslamValues(const QString& table);

// The reading of a page the window has extracted.
LineReading lineReading(const LineFeatures& features, const QDateTime& time);

// The day an archive's file name gives ("5-12-2026.html"); nullopt for any other name.
std::optional<QDate> archiveDate(const QString& fileName);

// Reads an archive back against the template it was written from: each placeholder's value runs
// up to the template text that follows it. Nullopt when the file does not follow the template or
// holds no measure at all.
std::optional<LineReading> readArchive(const QString& archive, const QString& templ, const QDate& date);

// An archive file read back against the template of its folder (or, without one there, the
// template the program archives with).
std::optional<LineReading> readArchiveFile(const QString& path);
