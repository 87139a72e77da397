/*
 * Runs the About dialog. After building the generated UI it sets each author button's tooltip to
 * an address from the build constants. Quit accepts the dialog; every other button goes to a slot
 * that only logs a warning.
 */
#include "forms/aboutform.h"

#include "base/buildconstants.h"

AboutForm::AboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutFormImpl"));
    setupUi(this);
    languageChange();
    // Quit accepts here, where the other forms' quit buttons reject.
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::accept);
    connect(mpDonationButton, qOverload<>(&MyButton::clicked), this, &AboutForm::donation);
    connect(mpContactButton, qOverload<>(&MyButton::clicked), this, &AboutForm::contact);
    connect(mpSirvanButton, qOverload<>(&MyButton::clicked), this, &AboutForm::writeToSirvan);
    connect(mpQuelmorButton, qOverload<>(&MyButton::clicked), this, &AboutForm::writeToQuelmor);
    connect(mpTobelButton, qOverload<>(&MyButton::clicked), this, &AboutForm::writeToTobel);
    connect(mpEdwynButton, qOverload<>(&MyButton::clicked), this, &AboutForm::writeToEdwyn);
}

void AboutForm::languageChange()
{
    // The tooltips are set after retranslateUi, so each later call to languageChange puts the
    // addresses back.
    retranslateUi(this);
    mpSirvanButton->setToolTip(QStringLiteral(TAVLIN_AUTHOR2_MAIL));
    mpQuelmorButton->setToolTip(QStringLiteral(TAVLIN_AUTHOR3_MAIL));
    mpTobelButton->setToolTip(QStringLiteral(TAVLIN_AUTHOR1_MAIL));
    mpEdwynButton->setToolTip(QStringLiteral(TAVLIN_AUTHOR4_MAIL));
}

void AboutForm::contact()
{
    // These slots are virtual and protected, so a subclass can replace them without reconnecting
    // the buttons.
    qWarning("AboutForm::contact(): Not implemented yet");
}
void AboutForm::donation()
{
    qWarning("AboutForm::donation(): Not implemented yet");
}
void AboutForm::writeToTobel()
{
    qWarning("AboutForm::writeToTobel(): Not implemented yet");
}
void AboutForm::writeToEdwyn()
{
    qWarning("AboutForm::writeToEdwyn(): Not implemented yet");
}
void AboutForm::writeToSirvan()
{
    qWarning("AboutForm::writeToSirvan(): Not implemented yet");
}
void AboutForm::writeToQuelmor()
{
    qWarning("AboutForm::writeToQuelmor(): Not implemented yet");
}

#include "moc_aboutform.cpp"
