#pragma once

#include "ui_addemailform.h"

#include <QDialog>

// Adds a mailbox the subscriber already owns to the stored accounts.
class AddEmailFormImpl : public QDialog
{
    Q_OBJECT

public:
    explicit AddEmailFormImpl(QWidget* parent = nullptr);

public:
    void createEmailAccount();

private:
    Ui::AddEmailForm m_ui;
};
