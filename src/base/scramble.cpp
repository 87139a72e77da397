/*
 * Maps each code unit from 0x20 up to 0x1F minus it, modulo 0x10000; control characters stay as
 * they are.
 */
#include "base/scramble.h"

QString scramble(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t code = c.unicode();
        // 0x41 becomes 0xFFDE, which maps back to 0x41.
        if (code >= 0x20)
            c = QChar(static_cast<char16_t>(0x1F - code));
    }
    return out;
}

QString unscramble(const QString& text)
{
    return scramble(text);
}
