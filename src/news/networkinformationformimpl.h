#pragma once

#include "ui_networkinformationform.h"
#include "widgets/waitcursor.h"

#include <QDialog>

class HttpTransfer;
class QBuffer;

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

private slots:
    void printNetworkData(bool error);
    void printFreeData(bool error);
    void printFreeboxData(bool error);

private:
    struct News
    {
        HttpTransfer* http;
        QBuffer* buffer;
        QLabel* label;
    };
    void request(News& news, const QString& path);
    void print(News& news, bool error);

    bool m_firstShow = true;
    // One alert is enough: the window closes after it whatever the other replies do.
    bool m_failed = false;
    int m_pending = 0;
    News m_network{};
    News m_free{};
    News m_freebox{};
    WaitCursor m_cursor;
    Ui::NetworkInformationForm m_ui;
};
