/*
 * Declares the parental control dialog. QListWidgetItem is only forward-declared, since showUrl
 * takes it by pointer.
 */
#pragma once

#include "ui_parentalform.h"

#include <QDialog>

class QListWidgetItem;

class ParentalForm : public QDialog, public Ui::ParentalForm
{
    Q_OBJECT
public:
    explicit ParentalForm(QWidget* parent = nullptr);

public slots:
    virtual void clearHistory();
    virtual void showUrl(QListWidgetItem* item);

protected slots:
    virtual void languageChange();
};
