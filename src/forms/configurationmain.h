#pragma once

#include "ui_configurationmain.h"

#include <QWidget>

// A page of the configuration dialog; the dialog loads and saves its fields.
class ConfigurationMain : public QWidget, public Ui::ConfigurationMain
{
    Q_OBJECT
public:
    explicit ConfigurationMain(QWidget* parent = nullptr);

protected slots:
    virtual void languageChange();
};
