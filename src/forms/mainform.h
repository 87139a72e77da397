/*
 * Declares the main dialog over the generated Ui::MainForm, with one public virtual slot per
 * main-window action, setInfoText for hover text, and a protected languageChange that reapplies
 * translations.
 */
#pragma once

#include "ui_mainform.h"

#include <QDialog>

// The main window's widgets and its virtual slots; MainFormImpl gives them their behaviour.
class MainForm : public QDialog, public Ui::MainForm
{
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);

public slots:
    virtual void aboutTavlin();
    virtual void configureTavlin();
    virtual void setInfoText(const QString& text);
    virtual void showInvoices();
    virtual void showLineFeatures();
    virtual void showMailAccounts();
    virtual void showNetworkInformation();
    virtual void showNews();
    virtual void showParentalControl();
    virtual void showRate();
    virtual void showTV();
    virtual void showTel();
    virtual void updateTavlin();
    virtual void visitTavlin();

protected slots:
    virtual void languageChange();
};
