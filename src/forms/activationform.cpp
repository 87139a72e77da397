/*
 * The line-activation dialog: it builds the generated UI, quit rejects, and copy calls
 * copyLineActivation. That slot and openUrl only log a warning; both are virtual so a subclass can
 * supply them.
 */
#include "forms/activationform.h"

ActivationForm::ActivationForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ActivationFormImpl"));
    setupUi(this);
    languageChange();
    // Quit rejects, so exec() returns QDialog::Rejected.
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(mpCopyButton, qOverload<>(&MyButton::clicked), this, &ActivationForm::copyLineActivation);
}

void ActivationForm::languageChange()
{
    retranslateUi(this);
}

void ActivationForm::copyLineActivation()
{
    qWarning("ActivationForm::copyLineActivation(): Not implemented yet");
}

void ActivationForm::openUrl(const QString&)
{
    qWarning("ActivationForm::openUrl(const QString&): Not implemented yet");
}

#include "moc_activationform.cpp"
