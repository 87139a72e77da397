/*
 * Sets up the rate dialog: the start button calls the virtual getData slot and the quit button
 * rejects the dialog.
 */
#include "forms/rateform.h"

RateForm::RateForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RateFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(mpStartButton, qOverload<>(&MyButton::clicked), this, &RateForm::getData);
}

void RateForm::languageChange()
{
    retranslateUi(this);
}

void RateForm::getData()
{
    qWarning("RateForm::getData(): Not implemented yet");
}

#include "moc_rateform.cpp"
