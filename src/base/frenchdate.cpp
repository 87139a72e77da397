/*
 * Formats dates in French independently of the system locale, as day, month name and year, so 5
 * December 2026 gives "5 décembre 2026".
 */
#include "base/frenchdate.h"

#include <array>

QString frenchMonthName(int month)
{
    static const std::array<QString, 12> names = {
        QStringLiteral("janvier"), QStringLiteral("février"),  QStringLiteral("mars"),
        QStringLiteral("avril"),   QStringLiteral("mai"),      QStringLiteral("juin"),
        QStringLiteral("juillet"), QStringLiteral("août"),     QStringLiteral("septembre"),
        QStringLiteral("octobre"), QStringLiteral("novembre"), QStringLiteral("décembre")};
    // Out-of-range months, including the 0 that an invalid QDate reports, give an empty name.
    if (month < 1 || month > 12)
        return QString();
    // Months 1 to 12 map to indices 0 to 11.
    return names[static_cast<size_t>(month - 1)];
}

QString frenchDate(const QDate& date)
{
    return QString::number(date.day()) + QLatin1Char(' ') + frenchMonthName(date.month()) + QLatin1Char(' ') +
           QString::number(date.year());
}
