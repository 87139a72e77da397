#pragma once

#include "parental/typedhistorysource.h"

#include <QList>
#include <QString>
#include <QStringList>

// The typed-address history of every browser found, seen as one list.
namespace TypedHistory {

// The addresses to show: only values beginning with "http://" (exactly, case included),
// newest first, each address once even when several profiles hold it.
QStringList addresses(const QList<TypedHistorySource>& sources);

// Erases every source whose browser is not running; returns the browsers that must be
// closed first, each named once, in source order (empty when everything was erased).
QStringList erase(const QList<TypedHistorySource>& sources);

// "Fermez Firefox et Chromium puis recommencez."
QString closeBrowsersMessage(const QStringList& browsers);

} // namespace TypedHistory
