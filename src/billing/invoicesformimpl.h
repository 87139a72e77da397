#pragma once

#include "base/offer.h"
#include "ui_invoicesform.h"
#include "widgets/waitcursor.h"

#include <QBuffer>
#include <QDialog>
#include <QMetaObject>

class HttpTransfer;
class QListWidgetItem;
struct PhoneConsumption;
struct TvConsumption;

// The invoice list, opened in the browser entry by entry, with the line's current telephone
// consumption and television subscriptions below it.
class InvoicesFormImpl : public QDialog
{
    Q_OBJECT
public:
    explicit InvoicesFormImpl(QWidget* parent = nullptr);
    ~InvoicesFormImpl() override;

    // Opens an entry of the list in the browser; false when it names no invoice.
    bool showInvoice(QListWidgetItem* item);

private:
    void printInvoicesData(bool error);
    void getInvoicesData();
    void printPhoneData(bool error);
    void getPhoneData(const QString& path);
    void showDetailedInvoice();
    void printTVData(bool error);
    void getTVData(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void skinWidgets();
    void bandFailed(const QString& message, int height);
    void fillPhoneBand(const PhoneConsumption& phone);
    void fillTvBand(const TvConsumption& tv);

    bool m_firstShow = true;
    Offer m_offer;
    WaitCursor m_cursor;
    // One transfer carries every request; its done() is routed per request.
    HttpTransfer* m_http;
    QMetaObject::Connection m_invoicesRoute;
    QBuffer m_invoicesBuffer;
    QBuffer m_phoneBuffer;
    QBuffer m_tvBuffer;
    QString m_detailedInvoice; // null until the telephone page is asked for
    // Each list row's invoice address.
    QStringList m_invoices;
    Ui::InvoicesForm m_ui;
};
