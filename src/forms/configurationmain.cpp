/*
 * Builds the configuration dialog's main page from its generated UI and sets its texts.
 */
#include "forms/configurationmain.h"

ConfigurationMain::ConfigurationMain(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    languageChange();
}

void ConfigurationMain::languageChange()
{
    retranslateUi(this);
}

#include "moc_configurationmain.cpp"
