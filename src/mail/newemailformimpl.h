#pragma once

#include "ui_newemailform.h"

#include <QDialog>
#include <QPointer>

class PageClient;
class PageReply;

// Creates a new mailbox on the provider's mailbox-creation server and stores it.
class NewEmailFormImpl : public QDialog
{
    Q_OBJECT

public:
    explicit NewEmailFormImpl(QWidget* parent = nullptr);

public:
    void createEmailAccount();

private:
    void replied(const QString& reply);
    void failed(const QString& transferError);

    PageClient* m_client;
    QPointer<PageReply> m_request;
    // What the request was sent with: the edits may change while it is out.
    QString m_name;
    QString m_password;
    Ui::NewEmailForm m_ui;
};
