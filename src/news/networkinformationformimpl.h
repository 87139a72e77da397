#pragma once

#include "ui_networkinformationform.h"

#include <QDialog>

class PageClient;
class PageReply;

// Three short texts of our web site, fetched side by side when the window first shows.
class NetworkInformationFormImpl : public QDialog
{
    Q_OBJECT
public:
    // Top-level whatever `parent` is.
    explicit NetworkInformationFormImpl(QWidget* parent = nullptr);

    int pendingReplies() const { return m_pending; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void request(QLabel* label, const QString& path);
    void print(const PageReply& reply, QLabel* label);

    bool m_firstShow = true;
    int m_pending = 0;
    PageClient* m_client;
    Ui::NetworkInformationForm m_ui;
};
