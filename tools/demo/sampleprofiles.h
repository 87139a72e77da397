#pragma once

#include <QString>

// Writes browser history databases as the browsers themselves lay them out (the tables and
// columns the program reads and erases), for the demo's throw-away home and for tests.
namespace SampleProfiles {

enum class Schema { Firefox, Chromium };

struct Visit
{
    QString url;
    bool typed = false;
    qint64 unixMicros = 0; // when the visit happened, microseconds since 1970
};

// Creates an empty history database; false when the file cannot be written.
bool createDatabase(const QString& fileName, Schema schema);

// Records one visit, creating the address's row on its first visit and keeping its visit
// and typed counts as the browser does.
bool addVisit(const QString& fileName, Schema schema, const Visit& visit);

// A Firefox profile folder `name` under `profilesRoot` (~/.mozilla/firefox), listed in the
// root's profiles.ini; returns the database's name.
QString createFirefoxProfile(const QString& profilesRoot, const QString& name);

// A profile folder (Default, "Profile 1", ...) of a Chromium-family user data folder
// (~/.config/chromium); returns the database's name.
QString createChromiumProfile(const QString& userDataFolder, const QString& profile);

} // namespace SampleProfiles
