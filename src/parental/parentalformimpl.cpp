#include "parental/parentalformimpl.h"

#include "parental/browserprofiles.h"
#include "parental/typedhistory.h"
#include "widgets/alertformimpl.h"
#include "widgets/browser.h"
#include "widgets/frameless.h"

#include <QListWidgetItem>

// Top-level and modeless whatever the caller passes, like the other service windows.
ParentalFormImpl::ParentalFormImpl(QWidget*) : QDialog(nullptr)
{
    setObjectName(QStringLiteral("ParentalFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpHistoryList, &QListWidget::itemClicked, this, &ParentalFormImpl::showUrl);
    connect(m_ui.mpClearButton, qOverload<>(&MyButton::clicked), this, &ParentalFormImpl::clearHistory);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    Frameless::setupWindow(this, QStringLiteral("parental_fond.png"), true);
    showAddresses();
}

void ParentalFormImpl::showAddresses()
{
    m_ui.mpHistoryList->clear();
    m_ui.mpHistoryList->addItems(
        TypedHistory::addresses(BrowserProfiles::find(BrowserProfiles::Folders::current())));
}

// Asked first, naming the browsers; the list then shows what is left: nothing once everything
// was erased. The questions and alerts hold up this window only.
void ParentalFormImpl::clearHistory()
{
    const QList<TypedHistorySource> sources = BrowserProfiles::find(BrowserProfiles::Folders::current());
    if (sources.isEmpty())
        return;
    if (!AlertFormImpl::ask(this, TypedHistory::eraseQuestion(sources), Qt::WindowModal))
        return;
    const TypedHistory::EraseOutcome outcome = TypedHistory::erase(sources);
    showAddresses();
    if (!outcome.erased())
        AlertFormImpl::alert(this, outcome.message(), Qt::WindowModal);
}

void ParentalFormImpl::showUrl(QListWidgetItem* item)
{
    if (item)
        openInBrowser(this, item->text());
}

#include "moc_parentalformimpl.cpp"
