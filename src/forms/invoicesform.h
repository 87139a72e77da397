/*
 * Declares the invoices dialog, which takes its widgets from the generated form and reapplies
 * their texts in languageChange.
 */
#pragma once

#include "ui_invoicesform.h"

#include <QDialog>

class InvoicesForm : public QDialog, public Ui::InvoicesForm
{
    Q_OBJECT
public:
    explicit InvoicesForm(QWidget* parent = nullptr);

protected slots:
    virtual void languageChange();
};
