#pragma once

#include "ui_configurationform.h"

#include <QDialog>

// The configuration dialog's skinned buttons and its virtual slots; ConfigurationFormImpl
// gives them their behaviour.
class ConfigurationForm : public QDialog, public Ui::ConfigurationForm
{
    Q_OBJECT
public:
    explicit ConfigurationForm(QWidget* parent = nullptr);

public slots:
    virtual void saveSettings();
    virtual void showProxyTab();
    virtual void showConnectionTab();
    virtual void showMainTab();
    virtual void showOptionsTab();

protected slots:
    virtual void languageChange();
};
