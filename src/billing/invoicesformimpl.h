#pragma once

#include "base/offer.h"
#include "ui_invoicesform.h"

#include <QDialog>
#include <QHash>
#include <QMetaObject>

#include <optional>

class PageClient;
class PageReply;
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
    void printInvoicesData(const PageReply& reply);
    void getInvoicesData();
    void printPhoneData(const PageReply& reply);
    void getPhoneData(const QString& path);
    void showDetailedInvoice();
    // The television page, empty when it could not be read.
    void printTVData(const QString& page);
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
    PageClient* m_client;
    bool m_phoneShown = false;  // the telephone page has been answered
    bool m_phoneFilled = false; // and its band filled
    // The television page that arrived before the telephone band was shown.
    std::optional<QString> m_tvWaiting;
    QString m_detailedInvoice; // null until the telephone page is asked for
    // Each list row's invoice address.
    QStringList m_invoices;
    Ui::InvoicesForm m_ui;
};
