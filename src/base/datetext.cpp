/*
 * Builds the French "Nous sommes le …" line and supplies today's date through a replaceable clock
 * held in a function-local static.
 */
#include "base/datetext.h"

#include "base/frenchdate.h"

namespace {
std::function<QDate()>& clockSource()
{
    static std::function<QDate()> instance;
    return instance;
}
} // namespace

namespace DateText {

QString dateLine(const QDate& date)
{
    return QStringLiteral("Nous sommes le ") + frenchDate(date);
}

QDate today()
{
    // An empty std::function falls back to the system's current date.
    return clockSource() ? clockSource()() : QDate::currentDate();
}

void setClock(std::function<QDate()> c)
{
    clockSource() = std::move(c);
}

} // namespace DateText
