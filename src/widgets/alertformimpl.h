#pragma once

#include "ui_alertform.h"

#include <QDialog>

// The program's one way of telling the user something.
class AlertFormImpl : public QDialog
{
    Q_OBJECT
public:
    // Shows `text` modally over `parent` and returns once the user has closed it.
    static void alert(QWidget* parent, const QString& text);

    // Builds the dialog without showing it.
    AlertFormImpl(QWidget* parent, const QString& text);

    QString text() const;

private:
    Ui::AlertForm m_ui;
};
