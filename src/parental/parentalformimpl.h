#pragma once

#include "forms/parentalform.h"

// The addresses typed into the user's browsers; one click opens one, a button erases them.
class ParentalFormImpl : public ParentalForm
{
    Q_OBJECT
public:
    explicit ParentalFormImpl(QWidget* parent = nullptr);

public slots:
    void clearHistory() override;
    void showUrl(QListWidgetItem* item) override;
};
