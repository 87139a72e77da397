#pragma once

#include "ui_parentalform.h"

#include <QDialog>

// The addresses typed into the user's browsers; one click opens one, a button erases them.
class ParentalFormImpl : public QDialog
{
    Q_OBJECT
public:
    explicit ParentalFormImpl(QWidget* parent = nullptr);

    void showUrl(QListWidgetItem* item);

private:
    void clearHistory();
    void showAddresses();

    Ui::ParentalForm m_ui;
};
