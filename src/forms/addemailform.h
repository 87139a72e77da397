/*
 * Declares the add-mail dialog; it inherits the generated UI and exposes virtual slots.
 */
#pragma once

#include "ui_addemailform.h"

#include <QDialog>

class AddEmailForm : public QDialog, public Ui::AddEmailForm
{
    Q_OBJECT
public:
    explicit AddEmailForm(QWidget* parent = nullptr);

public slots:
    virtual void createEmailAccount();

protected slots:
    virtual void languageChange();
};
