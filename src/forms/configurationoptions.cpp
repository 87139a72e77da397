/*
 * Builds the options page of the configuration dialog from its generated UI and sets its texts.
 */
#include "forms/configurationoptions.h"

ConfigurationOptions::ConfigurationOptions(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    languageChange();
}

void ConfigurationOptions::languageChange()
{
    retranslateUi(this);
}

#include "moc_configurationoptions.cpp"
