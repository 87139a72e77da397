#pragma once

#include "ui_parentalaskpwdform.h"

#include <QDialog>

// Asks for the parental password before showing the typed addresses.
class ParentalAskPwdFormImpl : public QDialog
{
    Q_OBJECT
public:
    explicit ParentalAskPwdFormImpl(QWidget* parent = nullptr);

    // The reminder sentence around the stored phrase.
    static QString reminderText(const QString& passPhrase);

private:
    void checkPassword();
    void retrievePassword();

    Ui::ParentalAskPwdForm m_ui;
};
