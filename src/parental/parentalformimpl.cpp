#include "parental/parentalformimpl.h"

#include "parental/browserprofiles.h"
#include "parental/typedhistory.h"
#include "widgets/alertformimpl.h"
#include "widgets/browser.h"
#include "widgets/frameless.h"

#include <QListWidgetItem>

// Top-level whatever the caller passes, like the other service windows.
ParentalFormImpl::ParentalFormImpl(QWidget*) : ParentalForm(nullptr)
{
    setModal(true);
    Frameless::setupWindow(this, QStringLiteral("parental_fond.png"), true);
    mpClearButton->setPixmap(QStringLiteral("parental_effacer.png"));
    mpQuitButton->setPixmap(QStringLiteral("parental_quitter.png"));
    mpHistoryList->addItems(
        TypedHistory::addresses(BrowserProfiles::find(BrowserProfiles::Folders::current())));
}

void ParentalFormImpl::clearHistory()
{
    const QStringList toClose =
        TypedHistory::erase(BrowserProfiles::find(BrowserProfiles::Folders::current()));
    if (!toClose.isEmpty())
        AlertFormImpl::alert(this, TypedHistory::closeBrowsersMessage(toClose));
}

void ParentalFormImpl::showUrl(QListWidgetItem* item)
{
    if (item)
        openInBrowser(this, item->text());
}

#include "moc_parentalformimpl.cpp"
