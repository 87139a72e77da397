#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace DateText {

// The main window's information line when no button is hovered.
QString dateLine(const QDate& date);

// Today's local date; tests replace the clock to choose the day.
QDate today();
void setClock(std::function<QDate()> clock);

} // namespace DateText
