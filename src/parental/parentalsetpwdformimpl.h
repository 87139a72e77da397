#pragma once

#include "ui_parentalsetpwdform.h"

#include <QDialog>

// The first use of parental control: choosing its password and a reminder phrase.
class ParentalSetPwdFormImpl : public QDialog
{
    Q_OBJECT
public:
    explicit ParentalSetPwdFormImpl(QWidget* parent = nullptr);

    // The first failing check's message; null when the entry can be stored.
    static QString validate(const QString& password, const QString& confirmation, const QString& passPhrase);

public:
    void setPassword();

private:
    Ui::ParentalSetPwdForm m_ui;
};
