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

// What erasing left behind, browsers each named once, in source order.
struct EraseOutcome
{
    QStringList toClose; // running: they must be closed first
    QStringList failed;  // their history could not be erased
    bool erased() const { return toClose.isEmpty() && failed.isEmpty(); }
    // What to tell the user; empty when everything was erased.
    QString message() const;
};

// Erases every source whose browser is not running.
EraseOutcome erase(const QList<TypedHistorySource>& sources);

// "Effacer les adresses tapées de Firefox et Chromium ?", each browser of `sources` named once.
QString eraseQuestion(const QList<TypedHistorySource>& sources);
// "Fermez Firefox et Chromium puis recommencez."
QString closeBrowsersMessage(const QStringList& browsers);
// "Impossible d'effacer l'historique de Firefox et Chromium."
QString failedMessage(const QStringList& browsers);

} // namespace TypedHistory
