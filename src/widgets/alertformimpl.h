#pragma once

#include "ui_alertform.h"

#include <QDialog>

class MyButton;

// The program's one way of telling the user something, or of asking before something is lost.
class AlertFormImpl : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Alert, Question };

    // Shows `text` modally over `parent` and returns once the user has closed it. A window that
    // must not hold up the rest of the program asks for Qt::WindowModal.
    static void alert(QWidget* parent, const QString& text,
                      Qt::WindowModality modality = Qt::ApplicationModal);
    // Asks `question` (plain text) with "Oui" and "Non"; true only for "Oui". Return alone answers
    // nothing, since what is asked about is lost for good; Escape answers "Non".
    static bool ask(QWidget* parent, const QString& question,
                    Qt::WindowModality modality = Qt::ApplicationModal);

    // Builds the dialog without showing it.
    AlertFormImpl(QWidget* parent, const QString& text, Kind kind = Kind::Alert);

    QString text() const;
    Kind kind() const { return m_kind; }

private:
    void makeQuestion();

    Ui::AlertForm m_ui;
    Kind m_kind;
};
