#pragma once

#include <QString>

// The activation tracking page, ready for the text area.
struct ActivationPage
{
    bool markerFound = false; // "votre inscription" in any letter case: the expected page
    bool tableFound = false;  // the step table and its "</table>" were there
    QString text;             // "<BR>" + step table with our step images; empty without a table
};

// Extracts the page (Latin-1-decoded reply). A page with the marker but no complete step table gives
// an empty text: the window then shows an empty area.
ActivationPage extractActivation(const QString& page);

// Clipboard text: every run of three or more LF/CR characters becomes LF CR.
QString activationCopyText(const QString& plain);
