#pragma once

#include "forms/alertform.h"

// The program's one way of telling the user something. Constructing it shows `text`
// modally over `parent` and returns once the user has closed it.
class AlertFormImpl : public AlertForm
{
    Q_OBJECT
public:
    AlertFormImpl(QWidget* parent, const QString& text);

    QString text() const;
};
