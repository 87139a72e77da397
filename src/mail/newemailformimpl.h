#pragma once

#include "forms/newemailform.h"

class PageFetch;

// Creates a new mailbox on the provider's mailbox-creation server and stores it.
class NewEmailFormImpl : public NewEmailForm
{
    Q_OBJECT

public:
    explicit NewEmailFormImpl(QWidget* parent = nullptr);

    // Tests only: the request in flight.
    PageFetch* fetch() const { return m_fetch; }

public slots:
    void createEmailAccount() override;

private:
    void replied(const QString& reply);
    void failed(const QString& transferError);

    PageFetch* m_fetch;
    // What the request was sent with: the edits may change while it is out.
    QString m_name;
    QString m_password;
};
