#pragma once

#include "ui_telephonyform.h"

#include <QDialog>

class TelephonyForm : public QDialog, public Ui::TelephonyForm
{
    Q_OBJECT
public:
    explicit TelephonyForm(QWidget* parent = nullptr);

    // The nine option toggles, in the order the service page lists them.
    QList<QPushButton*> toggleButtons() const;

public slots:
    virtual void mpMessagesBrowser_anchorClicked(const QString& name, const QString& link);
    virtual void saveConfiguration();
    virtual void updateToggleButtons();
    virtual void showLink(const QString& link);

protected slots:
    virtual void languageChange();
};
