/*
 * Declares the TV guide dialog, whose integer slots each serve a group of buttons and receive the
 * number the pressed button sends.
 */
#pragma once

#include "ui_tvform.h"

#include <QDialog>

class TVForm : public QDialog, public Ui::TVForm
{
    Q_OBJECT
public:
    explicit TVForm(QWidget* parent = nullptr);

public slots:
    virtual void selectChannel(int digit);
    virtual void selectSchedule(int slot);
    virtual void changeChannel(int step);
    virtual void scrollText(int direction);
    virtual void showProgram();

protected slots:
    virtual void languageChange();
};
