#pragma once

#include <QString>

// One value of the technical tracking page, ready for its label.
struct LineValue
{
    QString value;      // extracted value with its unit; empty when not found
    QString label;      // whole label text: prefix + value, the prefix alone, or a replacement sentence
    bool found = false; // the value was extracted and has a summary line
    bool shown = true;  // false: the label is hidden
};

enum class FeaturesLayout { Details, Narrow };
enum class NoticeKind { None, Zone, Future };

// Everything the line characteristics window shows, taken from the technical tracking page.
struct LineFeatures
{
    bool telephoneFound = false; // false: not the expected page; show the provider-unavailable alert
    LineValue telephone, offer, nra, length, attenuation, ip, dns, freeboxNumber;
    QString summary; // clipboard head: caption + value + CR LF for each value found, in order
    FeaturesLayout layout = FeaturesLayout::Narrow;

    // Details layout
    bool dslamFound = false;
    QString dslamLabel; // "DSLAM : " + name, or the prefix alone
    QString tableHtml;  // rewritten DSLAM table for the text area; empty when the page has none

    // Narrow layout
    NoticeKind notice = NoticeKind::None;
    QString noticeLabel; // "<font color='red'>" + notice: the Freebox label's whole text when notice != None
};

// Extracts the page (Latin-1-decoded reply). A page cut short after the telephone marker leaves the
// affected labels at their prefix.
LineFeatures extractLineFeatures(const QString& page);

// Clipboard text: summary + the text area's plain text, each LF before a digit turned into a blank.
// Pass QTextEdit::toPlainText() (LF separated), not QTextCursor::selectedText() (U+2029 separated).
QString featuresCopyText(const QString& summary, const QString& plainTableText);
