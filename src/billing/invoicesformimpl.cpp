/*
 * Runs the invoices dialog. On first show it waits for the account secrets, fetches the invoice
 * list page, fills the list box and keeps each row's address. It then asks for whichever telephone
 * and television consumption pages the offer and the page allow. Both requests run at once; a
 * television answer that arrives first is parked in m_tvWaiting and printed right after the
 * telephone band. Each failure raises an alert and sets a height that cuts the failed band out.
 */
#include "billing/invoicesformimpl.h"

#include "base/buildconstants.h"
#include "base/offer.h"
#include "billing/billingpages.h"
#include "net/pageclient.h"
#include "net/site.h"
#include "widgets/alertformimpl.h"
#include "widgets/browser.h"
#include "widgets/busycursor.h"
#include "widgets/fetchedpage.h"
#include "widgets/frameless.h"
#include "widgets/listreturn.h"
#include "widgets/pagefailure.h"
#include "widgets/secretwait.h"
#include "widgets/skin.h"

#include <QListWidget>
#include <QTextEdit>

#include <utility>

namespace {

// The subscriber site's origin, put in front of each invoice address and of the detailed invoice
// link.
const QString SiteBase = Sites::subscriber().origin();
const QString ChannelTableHead = QStringLiteral(
    "<table><tr><td width=\"220\"><b>Vos chaînes - Vos packs</b></td><td><b>Tarifs</b></td></tr>");

// Appends rather than replaces, so whatever text the form already gives the label stays in front
// of the value.
void append(QLabel* label, const QString& value)
{
    label->setText(label->text() + value);
}

} // namespace

InvoicesFormImpl::InvoicesFormImpl(QWidget*)
    : QDialog(nullptr), m_client(new PageClient(storedProxy(), storedAccount(), this))
{
    setObjectName(QStringLiteral("InvoicesFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    Frameless::setupWindow(this, QStringLiteral("factures_fond.png"), true);
    m_offer = Offer::current();
    skinWidgets();
    connect(m_ui.mpInvoicesList, &QListWidget::itemDoubleClicked, this, &InvoicesFormImpl::showInvoice);
    openItemsOnReturn(m_ui.mpInvoicesList);
    showWaitCursorWhileBusy(m_client);
}

InvoicesFormImpl::~InvoicesFormImpl() = default;

void InvoicesFormImpl::skinWidgets()
{
    m_ui.mpQuitButton->setPixmap(QStringLiteral("factures_close.png"));
    m_ui.mpDetailButton->setTransparency(true);
    QPalette link = m_ui.mpDetailButton->palette();
    link.setColor(QPalette::WindowText, QColor(0x1f, 0x4e, 0xa8));
    m_ui.mpDetailButton->setPalette(link);

    // The channel box keeps its text readable while it is disabled (one or two rows).
    QPalette box = m_ui.mpChanEdit->palette();
    box.setBrush(QPalette::Base, QBrush(Skin::pixmap(QStringLiteral("tv_edit_fond.png"))));
    box.setColor(QPalette::Disabled, QPalette::Text, box.color(QPalette::Active, QPalette::Text));
    m_ui.mpChanEdit->setPalette(box);
}

void InvoicesFormImpl::showEvent(QShowEvent* event)
{
    if (m_firstShow) {
        m_firstShow = false;
        // Offers without television fix the height now. With both, nullopt keeps the full height
        // until the answers decide it.
        if (const std::optional<int> height = initialInvoicesHeight(m_offer))
            setFixedHeight(*height);
        // Loading starts only once the account secrets are known, not in the constructor.
        SecretWait::whenKnown(this, accountSecrets(), [this] {
            // The window outlives a change of account: the load takes the one configured now.
            m_client->setConnection(storedProxy(), storedAccount());
            getInvoicesData();
        });
    }
    QDialog::showEvent(event);
}

void InvoicesFormImpl::getInvoicesData()
{
    PageReply* reply = m_client->getAccountPage(QStringLiteral("/conso/liste-factures.pl"));
    connect(reply, &PageReply::finished, this, [this, reply] { printInvoicesData(*reply); });
}

void InvoicesFormImpl::printInvoicesData(const PageReply& reply)
{
    if (!reply.hasPage()) {
        alertAndClose(
            this, failureText(reply, QStringLiteral("Impossible de récupérer vos factures auprès de Free.")));
        return;
    }
    const InvoiceList list = extractInvoiceList(reply.page(), SiteBase);
    // A page without the list marker is not the invoice list, so the whole dialog closes instead
    // of showing an empty list.
    if (!list.markerFound) {
        alertAndClose(this, providerUnavailableMessage());
        return;
    }
    // m_invoices keeps the same order as the list rows, which showInvoice relies on to map a row
    // to its address.
    m_invoices = list.addresses;
    m_ui.mpInvoicesList->addItems(list.labels);

    const ConsumptionPlan plan = planConsumption(list, m_offer);
    // With telephony and no television, for example, only the telephone page is asked for and the
    // height is 475, cutting below the telephone band.
    if (plan.phone)
        getPhoneData(*list.phonePath);
    if (plan.tv)
        getTVData(*list.tvPath);
    if (plan.height)
        setFixedHeight(*plan.height);
}

bool InvoicesFormImpl::showInvoice(QListWidgetItem* item)
{
    // By row, not by text: two invoices may bear the same label.
    const QString address = item ? m_invoices.value(m_ui.mpInvoicesList->row(item)) : QString();
    const QString failure = QStringLiteral("Impossible de trouver le navigateur Internet par défaut.");
    // An address carrying a password is fetched through the client instead of being handed
    // straight to the browser.
    if (FetchedPage::carriesPassword(address)) {
        FetchedPage::open(this, m_client, address, failure);
        return true;
    }
    return openOrAlert(this, address, failure);
}

void InvoicesFormImpl::showDetailedInvoice()
{
    // Null until getPhoneData has run.
    if (!m_detailedInvoice.isNull())
        FetchedPage::openLink(this, m_client, m_detailedInvoice,
                              QStringLiteral("Impossible de trouver le navigateur Internet par défaut."));
}

// Both bands are asked for at once, each on its own; they are shown in page order, the
// television band after the telephone one, whichever answers first.
void InvoicesFormImpl::getPhoneData(const QString& path)
{
    // Set before the answer arrives, so the detailed invoice link exists even if the telephone
    // band later fails.
    m_detailedInvoice = SiteBase + path;
    PageReply* reply = m_client->get(Sites::subscriber(), path);
    connect(reply, &PageReply::finished, this, [this, reply] {
        printPhoneData(*reply);
        // Set after printing whatever the outcome, so a later television answer prints at once
        // instead of being parked.
        m_phoneShown = true;
        if (m_tvWaiting)
            printTVData(*std::exchange(m_tvWaiting, std::nullopt));
    });
}

void InvoicesFormImpl::printPhoneData(const PageReply& reply)
{
    const QString failed =
        QStringLiteral("Impossible de récupérer votre consommation téléphonique auprès de Free.");
    if (!reply.hasPage()) {
        // The list height hides both bands; a television answer handled afterwards sets the height
        // again.
        bandFailed(failureText(reply, failed), InvoicesHeight::List);
        return;
    }
    const PhoneConsumption phone = extractPhoneConsumption(reply.page());
    if (!phone.markerFound) {
        bandFailed(providerUnavailableMessage(), InvoicesHeight::List);
        return;
    }
    fillPhoneBand(phone);
}

// A band that could not be read: say why, and take the height that leaves it out.
void InvoicesFormImpl::bandFailed(const QString& message, int height)
{
    AlertFormImpl::alert(this, message);
    setFixedHeight(height);
}

void InvoicesFormImpl::fillPhoneBand(const PhoneConsumption& phone)
{
    // Set first so that heightAfterTelevision keeps the telephone band: if television then fails,
    // the height is 477 instead of 263.
    m_phoneFilled = true;
    append(m_ui.mpConsommationLabel, phone.title);
    append(m_ui.mpLandlineLabel, phone.landlines);
    append(m_ui.mpMobileLabel, phone.mobiles);
    append(m_ui.mpInternationalLabel, phone.international);
    append(m_ui.mpShortNumberLabel, phone.shortNumbers);
    append(m_ui.mpTotalLabel, phone.total);
    const QString caption = QStringLiteral("Consultez votre facture détaillée en cours");
    m_ui.mpDetailButton->setText(0, 10, caption);
    // Our font draws the caption wider than the button's 200 pixels: widen it to fit.
    const int captionWidth = m_ui.mpDetailButton->fontMetrics().horizontalAdvance(caption) + 2;
    m_ui.mpDetailButton->resize(qMax(m_ui.mpDetailButton->width(), captionWidth),
                                m_ui.mpDetailButton->height());
    connect(m_ui.mpDetailButton, qOverload<>(&MyButton::clicked), this,
            &InvoicesFormImpl::showDetailedInvoice);
}

void InvoicesFormImpl::getTVData(const QString& path)
{
    PageReply* reply = m_client->get(Sites::subscriber(), path);
    connect(reply, &PageReply::finished, this, [this, reply] {
        // Empty when the request failed or brought nothing.
        const QString page = reply->hasPage() ? reply->page() : QString();
        // Until the telephone answer has been printed, the page is parked, and getPhoneData's
        // handler prints it afterwards.
        if (m_phoneShown)
            printTVData(page);
        else
            m_tvWaiting = page;
    });
}

void InvoicesFormImpl::printTVData(const QString& page)
{
    const QString failed =
        QStringLiteral("Impossible de récupérer votre consommation télévisuelle auprès de Free.");
    if (page.isEmpty()) {
        // With the telephone band filled this gives 477; otherwise 263, the invoices only.
        bandFailed(failed, heightAfterTelevision(m_phoneFilled, false));
        return;
    }
    const TvConsumption tv = extractTvConsumption(page);
    if (!tv.markerFound) {
        bandFailed(providerUnavailableMessage(), heightAfterTelevision(m_phoneFilled, false));
        return;
    }
    fillTvBand(tv);
    setFixedHeight(heightAfterTelevision(m_phoneFilled, true));
}

void InvoicesFormImpl::fillTvBand(const TvConsumption& tv)
{
    // With more than two rows the box is enabled and scrolls. With one or two it stays disabled,
    // kept readable by the palette set in skinWidgets.
    if (tv.scrollable()) {
        m_ui.mpChanEdit->setEnabled(true);
        m_ui.mpChanEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // The rows come without table tags, so the heading table and the closing tag wrap them here.
    m_ui.mpChanEdit->setHtml(ChannelTableHead + tv.rowsHtml + QStringLiteral("</table>"));
    m_ui.mpTotalTVLabel->setText(tv.totalText);
}

#include "moc_invoicesformimpl.cpp"
