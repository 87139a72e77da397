/*
 * Sets up the dialog that asks for the parental password: accept calls checkPassword, the forget
 * button calls retrievePassword, and cancel and quit both reject the dialog.
 */
#include "forms/parentalaskpwdform.h"

ParentalAskPwdForm::ParentalAskPwdForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParentalAskPwdFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpAcceptButton, qOverload<>(&MyButton::clicked), this, &ParentalAskPwdForm::checkPassword);
    // Cancel and quit behave the same, so closing by either leaves the dialog's result Rejected.
    connect(mpCancelButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(mpForgetButton, qOverload<>(&MyButton::clicked), this, &ParentalAskPwdForm::retrievePassword);
}

void ParentalAskPwdForm::checkPassword()
{
    qWarning("ParentalAskPwdForm::checkPassword(): Not implemented yet");
}

void ParentalAskPwdForm::languageChange()
{
    retranslateUi(this);
}

void ParentalAskPwdForm::retrievePassword()
{
    qWarning("ParentalAskPwdForm::retrievePassword(): Not implemented yet");
}

#include "moc_parentalaskpwdform.cpp"
