#pragma once

#include "ui_configurationconnection.h"

#include <QWidget>

// The offer page of the configuration dialog. The offer ids are the stored offer types,
// which are not in display order.
class ConfigurationConnection : public QWidget, public Ui::ConfigurationConnection
{
    Q_OBJECT
public:
    explicit ConfigurationConnection(QWidget* parent = nullptr);

public slots:
    // AutoConnect only means something for the "Sagem IP/ADSL" offer (id 3).
    virtual void updateAutoConnect(int id);

protected slots:
    virtual void languageChange();
};
