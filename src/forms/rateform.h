/*
 * Declares the rate dialog over its generated form, with getData and languageChange as virtual
 * slots.
 */
#pragma once

#include "ui_rateform.h"

#include <QDialog>

class RateForm : public QDialog, public Ui::RateForm
{
    Q_OBJECT
public:
    explicit RateForm(QWidget* parent = nullptr);

public slots:
    virtual void getData();

protected slots:
    virtual void languageChange();
};
