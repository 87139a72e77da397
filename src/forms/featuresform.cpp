/*
 * The line-features dialog: Quit rejects and Copy calls copyLineFeatures, which only logs a
 * warning and is virtual so a subclass can replace it.
 */
#include "forms/featuresform.h"

FeaturesForm::FeaturesForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FeaturesFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    // qOverload<> selects MyButton's argument-less clicked signal.
    connect(mpCopyButton, qOverload<>(&MyButton::clicked), this, &FeaturesForm::copyLineFeatures);
}

void FeaturesForm::languageChange()
{
    retranslateUi(this);
}

void FeaturesForm::copyLineFeatures()
{
    qWarning("FeaturesForm::copyLineFeatures(): Not implemented yet");
}

#include "moc_featuresform.cpp"
