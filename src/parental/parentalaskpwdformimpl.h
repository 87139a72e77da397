#pragma once

#include "forms/parentalaskpwdform.h"

// Asks for the parental password before showing the typed addresses.
class ParentalAskPwdFormImpl : public ParentalAskPwdForm
{
    Q_OBJECT
public:
    explicit ParentalAskPwdFormImpl(QWidget* parent = nullptr);

    // The reminder sentence around the stored phrase.
    static QString reminderText(const QString& passPhrase);

public slots:
    void checkPassword() override;
    void retrievePassword() override;
};
