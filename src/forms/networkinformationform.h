/*
 * Declares the network information dialog over its generated form, with languageChange as its only
 * slot.
 */
#pragma once

#include "ui_networkinformationform.h"

#include <QDialog>

class NetworkInformationForm : public QDialog, public Ui::NetworkInformationForm
{
    Q_OBJECT
public:
    explicit NetworkInformationForm(QWidget* parent = nullptr);

protected slots:
    virtual void languageChange();
};
