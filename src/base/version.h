#pragma once

#include <QString>

namespace Version {

// Whether `published` names a later version than `own`: both dotted numbers ("2.0", "10.1.3"),
// compared number by number, a missing number counting as 0. Blanks and line breaks around
// the published text are ignored; text that is not a dotted number is never newer.
bool isNewer(const QString& published, const QString& own);

} // namespace Version
