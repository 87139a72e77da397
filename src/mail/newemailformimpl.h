#pragma once

#include "ui_newemailform.h"

#include <QDialog>

class PageFetch;

// Creates a new mailbox on the provider's mailbox-creation server and stores it.
class NewEmailFormImpl : public QDialog
{
    Q_OBJECT

public:
    explicit NewEmailFormImpl(QWidget* parent = nullptr);

    // Tests only: the request in flight.
    PageFetch* fetch() const { return m_fetch; }

public slots:
    void createEmailAccount();

private:
    void replied(const QString& reply);
    void failed(const QString& transferError);

    PageFetch* m_fetch;
    // What the request was sent with: the edits may change while it is out.
    QString m_name;
    QString m_password;
    Ui::NewEmailForm m_ui;
};
