/*
 * Declares the new e-mail account dialog over its generated form, with virtual createEmailAccount
 * and languageChange slots.
 */
#pragma once

#include "ui_newemailform.h"

#include <QDialog>

class NewEmailForm : public QDialog, public Ui::NewEmailForm
{
    Q_OBJECT
public:
    explicit NewEmailForm(QWidget* parent = nullptr);

public slots:
    virtual void createEmailAccount();

protected slots:
    virtual void languageChange();
};
