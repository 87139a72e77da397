/*
 * The dialog for adding a mail account: Add calls createEmailAccount, which only logs a warning
 * and can be overridden, and Close rejects.
 */
#include "forms/addemailform.h"

AddEmailForm::AddEmailForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddEmailFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpAddButton, qOverload<>(&MyButton::clicked), this, &AddEmailForm::createEmailAccount);
    // Close rejects, so exec() reports the dialog as cancelled.
    connect(mpCloseButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
}

void AddEmailForm::languageChange()
{
    retranslateUi(this);
}

void AddEmailForm::createEmailAccount()
{
    qWarning("AddEmailForm::createEmailAccount(): Not implemented yet");
}

#include "moc_addemailform.cpp"
