/*
 * Declares the line-features dialog; it inherits the generated UI and has overridable slots.
 */
#pragma once

#include "ui_featuresform.h"

#include <QDialog>

class FeaturesForm : public QDialog, public Ui::FeaturesForm
{
    Q_OBJECT
public:
    explicit FeaturesForm(QWidget* parent = nullptr);

public slots:
    virtual void copyLineFeatures();

protected slots:
    virtual void languageChange();
};
