/*
 * Declares the notifier dialog over its generated form; openMailBox receives a clicked link as
 * text.
 */
#pragma once

#include "ui_notifierform.h"

#include <QDialog>

class NotifierForm : public QDialog, public Ui::NotifierForm
{
    Q_OBJECT
public:
    explicit NotifierForm(QWidget* parent = nullptr);

protected slots:
    virtual void languageChange();

public slots:
    virtual void openMailBox(const QString& link);
};
