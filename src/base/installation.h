#pragma once

#include <QString>

// An installed program (cmake --install, the package) has a data folder at a fixed place
// relative to its executable; one run from the build folder has none and keeps using its
// working folder. The layout is found from the executable, so DESTDIR and other prefixes work.
namespace Installation {

// The data folder ("<program folder>/../share/tavlin" in the usual layout) when it exists;
// empty otherwise.
QString dataFolder();
bool runsInstalled();

// A module the program loads on demand: in the install's module folder
// ("<program folder>/../lib/tavlin"), or beside the program when it runs from the build folder.
QString moduleFile(const QString& fileName);

// The running executable's folder and path; tests set another folder (empty restores it).
QString programFolder();
QString programFile();
void setProgramFolder(const QString& folder);

} // namespace Installation
