/*
 * Pulls form field values out of raw page text by string and pattern search, not by parsing the
 * HTML. Check boxes and selects search from the start of the previous field of their kind. Once
 * one of them is missing, they return defaults until a restart. Text inputs are matched with a
 * regular expression from a position kept inside the previous tag. missedField and unreadSelection
 * report reads that may not give the page's values.
 */
#include "telephony/fieldreader.h"

#include <QRegularExpression>

namespace {

// The tag that starts at `start`, through its closing ">" (the rest of the page without one).
QString tagAt(const QString& page, qsizetype start)
{
    const qsizetype close = page.indexOf(QLatin1Char('>'), start);
    // With no ">", the tag runs to the end of the page.
    return page.mid(start, close < 0 ? -1 : close - start + 1);
}

} // namespace

bool FormFieldReader::checkBox(const QString& page, const QString& name, bool restart)
{
    if (restart)
        m_checkBoxPos = 0;
    // An empty position means an earlier check box was missing.
    if (!m_checkBoxPos)
        return false;
    const qsizetype start =
        page.indexOf(QStringLiteral("<input name=\"") + name + QLatin1Char('"'), *m_checkBoxPos);
    if (start < 0) {
        m_missed = true;
        m_checkBoxPos.reset();
        return false;
    }
    m_checkBoxPos = start;
    // Any "checked" anywhere in the tag counts, whatever attribute holds it.
    return tagAt(page, start).contains(QLatin1String("checked"), Qt::CaseInsensitive);
}

QString FormFieldReader::text(const QString& page, const QString& name, bool restart)
{
    if (restart)
        m_textPos = 0;
    // The name is escaped so its characters match literally; a type="text" before the name is
    // optional.
    const QRegularExpression input(QStringLiteral("<input\\s(type=\"text\"\\s)?name=\"") +
                                   QRegularExpression::escape(name) + QLatin1Char('"'));
    // Clamped because the kept position may lie beyond the end of a shorter page.
    const QRegularExpressionMatch match = input.match(page, qMin(m_textPos, page.size()));
    const QString tag = match.hasMatch() ? tagAt(page, match.capturedStart()) : QString();
    const qsizetype value = tag.indexOf(QLatin1String("value="));
    if (value < 0) {
        m_textPos = 0;
        return QString();
    }
    // Six characters for "value=" plus one for the opening quote. In <input name="x" value="abc">,
    // "value=" is at 16, so the value starts at 23 and the quote at 26 gives "abc".
    m_textPos = value + 7;
    static const QRegularExpression quote(QStringLiteral("(\"|')"));
    qsizetype end = tag.indexOf(quote, m_textPos);
    if (end < 0)
        end = tag.endsWith(QLatin1Char('>')) ? tag.size() - 1 : tag.size();
    return tag.mid(m_textPos, qMax<qsizetype>(0, end - m_textPos));
}

int FormFieldReader::selection(const QString& page, const QString& name, bool restart)
{
    if (restart)
        m_selectionPos = 0;
    if (!m_selectionPos)
        return -1;
    const qsizetype start =
        page.indexOf(QStringLiteral("<select name=\"") + name + QLatin1Char('"'), *m_selectionPos);
    if (start < 0) {
        m_missed = true;
        m_selectionPos.reset();
        return -1;
    }
    m_selectionPos = start;
    const qsizetype close = page.indexOf(QLatin1String("</select>"), start);
    // Only this select's own options are searched for "selected".
    const QString block = page.mid(start, close < 0 ? -1 : close - start);
    const qsizetype selected = block.indexOf(QLatin1String("selected"));
    if (selected < 0)
        return -1;
    // The character three places before "selected", as in value="2" selected, with the closing
    // quote and a space in between.
    const QChar digit = selected < 3 ? QChar() : block.at(selected - 3);
    // Only ASCII digits are accepted, since isDigit and digitValue would also take digits from
    // other scripts.
    if (!digit.isDigit() || digit.unicode() >= 0x80) {
        m_unreadSelection = true;
        return -1;
    }
    return digit.digitValue();
}
