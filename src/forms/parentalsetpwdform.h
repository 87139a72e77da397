/*
 * Declares the dialog that sets the parental password, with a virtual setPassword slot over its
 * generated form.
 */
#pragma once

#include "ui_parentalsetpwdform.h"

#include <QDialog>

class ParentalSetPwdForm : public QDialog, public Ui::ParentalSetPwdForm
{
    Q_OBJECT
public:
    explicit ParentalSetPwdForm(QWidget* parent = nullptr);

public slots:
    virtual void setPassword();

protected slots:
    virtual void languageChange();
};
