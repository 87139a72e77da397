/*
 * Declares a dialog that takes its widgets from the generated AlertForm form, with a retranslating
 * slot.
 */
#pragma once

#include "ui_alertform.h"

#include <QDialog>

class AlertForm : public QDialog, public Ui::AlertForm
{
    Q_OBJECT
public:
    explicit AlertForm(QWidget* parent = nullptr);

protected slots:
    virtual void languageChange();
};
