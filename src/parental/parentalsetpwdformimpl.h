#pragma once

#include "forms/parentalsetpwdform.h"

// The first use of parental control: choosing its password and a reminder phrase.
class ParentalSetPwdFormImpl : public ParentalSetPwdForm
{
    Q_OBJECT
public:
    explicit ParentalSetPwdFormImpl(QWidget* parent = nullptr);

    // The first failing check's message; null when the entry can be stored.
    static QString validate(const QString& password, const QString& confirmation, const QString& passPhrase);

public slots:
    void setPassword() override;
};
