/*
 * Declares the parental password prompt over its generated form, with virtual slots to check and
 * to retrieve the password.
 */
#pragma once

#include "ui_parentalaskpwdform.h"

#include <QDialog>

class ParentalAskPwdForm : public QDialog, public Ui::ParentalAskPwdForm
{
    Q_OBJECT
public:
    explicit ParentalAskPwdForm(QWidget* parent = nullptr);

public slots:
    virtual void checkPassword();
    virtual void retrievePassword();

protected slots:
    virtual void languageChange();
};
