#pragma once

// The program speaks French only: the toolkit's own texts (a text field's context menu, the file
// dialog, standard buttons) follow, whatever language the system is set to.
namespace FrenchToolkit {

// Loads the toolkit's French translations into the running application, once; false when the
// system has none (the toolkit then speaks its own English).
bool install();

} // namespace FrenchToolkit
