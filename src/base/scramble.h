#pragma once

#include <QString>

// The reversible transform under which passwords sit in the settings file.
// Applying it twice gives the text back.
QString scramble(const QString& text);

// Unscrambling is the same transform; the second name says what the caller means.
QString unscramble(const QString& text);
