#include "parental/parentalformimpl.h"

#include "parental/browserprofiles.h"
#include "parental/typedhistory.h"
#include "widgets/alertformimpl.h"
#include "widgets/browser.h"
#include "widgets/frameless.h"

#include <QListWidgetItem>

// Top-level whatever the caller passes, like the other service windows.
ParentalFormImpl::ParentalFormImpl(QWidget*) : QDialog(nullptr)
{
    setObjectName(QStringLiteral("ParentalFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpHistoryList, &QListWidget::itemClicked, this, &ParentalFormImpl::showUrl);
    connect(m_ui.mpClearButton, qOverload<>(&MyButton::clicked), this, &ParentalFormImpl::clearHistory);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    setModal(true);
    Frameless::setupWindow(this, QStringLiteral("parental_fond.png"), true);
    showAddresses();
}

void ParentalFormImpl::showAddresses()
{
    m_ui.mpHistoryList->clear();
    m_ui.mpHistoryList->addItems(
        TypedHistory::addresses(BrowserProfiles::find(BrowserProfiles::Folders::current())));
}

// The list then shows what is left: nothing once everything was erased.
void ParentalFormImpl::clearHistory()
{
    const TypedHistory::EraseOutcome outcome =
        TypedHistory::erase(BrowserProfiles::find(BrowserProfiles::Folders::current()));
    showAddresses();
    if (!outcome.erased())
        AlertFormImpl::alert(this, outcome.message());
}

void ParentalFormImpl::showUrl(QListWidgetItem* item)
{
    if (item)
        openInBrowser(this, item->text());
}

#include "moc_parentalformimpl.cpp"
