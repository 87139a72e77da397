/*
 * Builds the dialog from its generated form, translates its texts, and accepts it when mpOkButton
 * is clicked.
 */
#include "widgets/alertform.h"

AlertForm::AlertForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AlertFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpOkButton, qOverload<>(&MyButton::clicked), this, &QDialog::accept);
}

void AlertForm::languageChange()
{
    retranslateUi(this);
}

#include "moc_alertform.cpp"
