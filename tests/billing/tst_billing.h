#pragma once

#include "base/buildconstants.h"
#include "common/wiretarget.h"
#include "net/site.h"

#include <QObject>
#include <QString>

// Where the invoices open, and the same site as requests name it on the wire.
inline const QString SiteBase = Sites::subscriber().origin();
inline const QString WireBase = QString::fromLatin1(proxiedTargetBase(Sites::subscriber()));

// Billing: the invoice list, the telephone and television consumption pages, their window.
class BillingTest : public QObject
{
    Q_OBJECT

public:
    // A fixture page, its Latin-1 bytes decoded as the window does.
    static QString fixture(const QString& name);

private slots:
    void initTestCase();

    void invoiceList_data();
    void invoiceList();
    void phoneConsumption_data();
    void phoneConsumption();
    void tvConsumption_data();
    void tvConsumption();

    void simulatorPages_data();
    void simulatorPages();
    void simulatorInvoiceDocument();

    void cleanup();
    void window_data();
    void window();
    void bandsFilled();
    void invoiceFailures_data();
    void invoiceFailures();
    void openInvoice();
    void demoAccount();
};
