/*
 * Sets up the dialog that sets the parental password: accept calls setPassword while cancel and
 * quit both reject it. languageChange runs once at construction to apply the current translation.
 */
#include "forms/parentalsetpwdform.h"

ParentalSetPwdForm::ParentalSetPwdForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParentalSetPwdFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpAcceptButton, qOverload<>(&MyButton::clicked), this, &ParentalSetPwdForm::setPassword);
    connect(mpCancelButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
}

void ParentalSetPwdForm::setPassword()
{
    qWarning("ParentalSetPwdForm::setPassword(): Not implemented yet");
}

void ParentalSetPwdForm::languageChange()
{
    retranslateUi(this);
}

#include "moc_parentalsetpwdform.cpp"
