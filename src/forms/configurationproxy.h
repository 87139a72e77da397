#pragma once

#include "ui_configurationproxy.h"

#include <QWidget>

// The proxy page of the configuration dialog; its fields are only editable while the proxy
// is switched on, but the dialog saves them either way.
class ConfigurationProxy : public QWidget, public Ui::ConfigurationProxy
{
    Q_OBJECT
public:
    explicit ConfigurationProxy(QWidget* parent = nullptr);

protected slots:
    virtual void languageChange();
};
