#pragma once

#include "parental/typedhistorysource.h"

#include <QList>
#include <QString>

// Where the browsers a Linux user has keep their profiles.
namespace BrowserProfiles {

// The user's home and configuration folders ($HOME and $XDG_CONFIG_HOME or ~/.config),
// unless the settings name another home.
struct Folders
{
    QString home;
    QString config;
    static Folders current();
};

// One source per profile that has a history database: every Firefox profile (listed in
// profiles.ini or lying in the profiles folder), every profile of Chromium, Google Chrome,
// Brave and Microsoft Edge, and of Firefox and Chromium installed as a Snap or a Flatpak.
// Ordered by browser, then profile folder.
QList<TypedHistorySource> find(const Folders& folders);

} // namespace BrowserProfiles
