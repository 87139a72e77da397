/*
 * The invoices dialog: it builds the generated UI, sets its texts, and has only a quit button,
 * which rejects the dialog.
 */
#include "forms/invoicesform.h"

InvoicesForm::InvoicesForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InvoicesFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
}

void InvoicesForm::languageChange()
{
    retranslateUi(this);
}

#include "moc_invoicesform.cpp"
