#pragma once

// How the skinned widgets present themselves to screen readers (through Qt's accessibility
// layer, which AT-SPI carries to Orca): a MyButton is a push button, the alert dialog an alert.
namespace Accessibility {

// Installs the interfaces' factory; idempotent, called by the widgets that need it.
void install();

} // namespace Accessibility
