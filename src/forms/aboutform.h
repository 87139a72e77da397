/*
 * Declares the About dialog. It inherits the generated Ui::AboutForm, so its widgets are direct
 * members, and every slot is virtual for subclasses.
 */
#pragma once

#include "ui_aboutform.h"

#include <QDialog>

class AboutForm : public QDialog, public Ui::AboutForm
{
    Q_OBJECT
public:
    explicit AboutForm(QWidget* parent = nullptr);

protected slots:
    virtual void languageChange();
    virtual void contact();
    virtual void donation();
    virtual void writeToTobel();
    virtual void writeToEdwyn();
    virtual void writeToSirvan();
    virtual void writeToQuelmor();
};
