/*
 * Sets up the network information dialog, whose quit button rejects it. After every translation
 * the three value labels are emptied so no designed placeholder text stays shown.
 */
#include "forms/networkinformationform.h"

NetworkInformationForm::NetworkInformationForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NetworkInformationFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
}

void NetworkInformationForm::languageChange()
{
    retranslateUi(this);
    mpNetworkLabel->clear();
    mpFreeLabel->clear();
    mpFreeboxLabel->clear();
}

#include "moc_networkinformationform.cpp"
