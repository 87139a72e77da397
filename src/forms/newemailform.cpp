/*
 * Sets up the new e-mail account dialog: the create button calls the virtual createEmailAccount
 * slot and the close button rejects the dialog.
 */
#include "forms/newemailform.h"

NewEmailForm::NewEmailForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewEmailFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpCreateButton, qOverload<>(&MyButton::clicked), this, &NewEmailForm::createEmailAccount);
    connect(mpCloseButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
}

void NewEmailForm::languageChange()
{
    retranslateUi(this);
}

void NewEmailForm::createEmailAccount()
{
    qWarning("NewEmailForm::createEmailAccount(): Not implemented yet");
}

#include "moc_newemailform.cpp"
