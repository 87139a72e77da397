#pragma once

#include "ui_configurationoptions.h"

#include <QWidget>

// A page of the configuration dialog; the dialog loads and saves its fields.
class ConfigurationOptions : public QWidget, public Ui::ConfigurationOptions
{
    Q_OBJECT
public:
    explicit ConfigurationOptions(QWidget* parent = nullptr);

protected slots:
    virtual void languageChange();
};
