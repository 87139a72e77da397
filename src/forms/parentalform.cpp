/*
 * Sets up the parental control dialog: clicking an entry in the history list passes that item to
 * showUrl, the clear button calls clearHistory, and quit rejects.
 */
#include "forms/parentalform.h"

ParentalForm::ParentalForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParentalFormImpl"));
    setupUi(this);
    languageChange();
    // itemClicked passes the list's own item, which the list keeps owning.
    connect(mpHistoryList, &QListWidget::itemClicked, this, &ParentalForm::showUrl);
    connect(mpClearButton, qOverload<>(&MyButton::clicked), this, &ParentalForm::clearHistory);
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
}

void ParentalForm::languageChange()
{
    retranslateUi(this);
}

void ParentalForm::clearHistory()
{
    qWarning("ParentalForm::clearHistory(): Not implemented yet");
}

void ParentalForm::showUrl(QListWidgetItem*)
{
    qWarning("ParentalForm::showUrl(QListWidgetItem*): Not implemented yet");
}

#include "moc_parentalform.cpp"
