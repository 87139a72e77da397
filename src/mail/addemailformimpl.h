#pragma once

#include "forms/addemailform.h"

// Adds a mailbox the subscriber already owns to the stored accounts.
class AddEmailFormImpl : public AddEmailForm
{
    Q_OBJECT

public:
    explicit AddEmailFormImpl(QWidget* parent = nullptr);

public slots:
    void createEmailAccount() override;
};
