/*
 * The offer page built from its generated UI. It gives each offer radio its stored id and hides
 * the auto-connect box when any offer other than id 3 is clicked.
 */
#include "forms/configurationconnection.h"

ConfigurationConnection::ConfigurationConnection(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    languageChange();
    // The ids follow the stored values, not the order of the radios.
    mpOfferButtonGroup->setId(mpFreeBoxDRadio, 0);
    mpOfferButtonGroup->setId(mpSagemDRadio, 2);
    mpOfferButtonGroup->setId(mpFreeBoxIPRadio, 1);
    mpOfferButtonGroup->setId(mpSagemIPRadio, 3);
    connect(mpOfferButtonGroup, &QButtonGroup::idClicked, this, &ConfigurationConnection::updateAutoConnect);
}

void ConfigurationConnection::languageChange()
{
    retranslateUi(this);
}

void ConfigurationConnection::updateAutoConnect(int id)
{
    // Id 3 keeps the box as it is; any other id unchecks and hides it, and nothing here shows it
    // again.
    if (id == 3)
        return;
    mpAutoConnectChkBox->setChecked(false);
    mpAutoConnectChkBox->hide();
}

#include "moc_configurationconnection.cpp"
