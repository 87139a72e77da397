#pragma once

#include <QString>

#include <optional>

// Reads the values of a provider form's fields out of its page text. Each kind of field keeps
// its own reading position between calls; `restart` puts that position back at the page start.
// The positions follow the provider's pages as they are laid out: check boxes and selects in
// page order, text inputs in any order.
class FormFieldReader
{
public:
    // True when the tag of check box `name` holds "checked" in any letter case. The search starts
    // at the previous check box's tag; once one is missing, every check box read after it (until
    // a restart) reads as off.
    bool checkBox(const QString& page, const QString& name, bool restart);

    // The value attribute of text input `name`, empty when the input or its value is missing.
    // The kept position is the value's start counted within its tag, so the next search starts
    // near the top of the page.
    QString text(const QString& page, const QString& name, bool restart);

    // The last digit of the value of the selected option of select `name`; -1 when nothing is
    // selected or that character is not a digit. A missing select reads as -1, and so does
    // every select read after it until a restart.
    int selection(const QString& page, const QString& name, bool restart);

    // Some check box or select read so far was not found where it was looked for: its value,
    // and those read after it in page order, are not the page's. (A missing text input is read
    // as empty, as the provider's pages leave some out.)
    bool missedField() const { return m_missed; }

    // Some select read so far marks an option selected whose value the reader cannot take (it
    // read as -1, like a select with nothing selected).
    bool unreadSelection() const { return m_unreadSelection; }

private:
    bool m_missed = false;
    bool m_unreadSelection = false;
    std::optional<qsizetype> m_checkBoxPos = 0;
    qsizetype m_textPos = 0;
    std::optional<qsizetype> m_selectionPos = 0;
};
