#pragma once

#include <QDate>
#include <QString>

// French month name, "janvier" to "décembre"; empty outside 1..12.
QString frenchMonthName(int month);

// "5 décembre 2026": day and year without leading zeros, independent of the system locale.
QString frenchDate(const QDate& date);
