/*
 * Declares the activation dialog with the generated widgets as direct members and virtual slots
 * that subclasses can override.
 */
#pragma once

#include "ui_activationform.h"

#include <QDialog>

class ActivationForm : public QDialog, public Ui::ActivationForm
{
    Q_OBJECT
public:
    explicit ActivationForm(QWidget* parent = nullptr);

public slots:
    virtual void copyLineActivation();
    virtual void openUrl(const QString& url);

protected slots:
    virtual void languageChange();
};
