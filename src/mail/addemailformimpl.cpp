#include "mail/addemailformimpl.h"

#include "mail/mailaccounts.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"

AddEmailFormImpl::AddEmailFormImpl(QWidget* parent) : AddEmailForm(parent)
{
    setModal(true);
    Frameless::setupWindow(this, QStringLiteral("ajouter_email_fond.png"), false);
    mpAddButton->setPixmap(QStringLiteral("ajouter_email_ajouter.png"));
    mpCloseButton->setPixmap(QStringLiteral("ajouter_email_fermer.png"));
}

void AddEmailFormImpl::createEmailAccount()
{
    const QString address = MailAccounts::completeAddress(mpEmailEdit->text());
    if (address != mpEmailEdit->text())
        mpEmailEdit->setText(address);
    const QString password = mpPasswordEdit->text();
    const QString refusal = MailAccounts::addRefusal(address, password);
    if (!refusal.isEmpty()) {
        AlertFormImpl::alert(this, refusal);
        return;
    }
    MailAccounts::store(MailAccounts::loginOf(address), password);
    accept();
}

#include "moc_addemailformimpl.cpp"
