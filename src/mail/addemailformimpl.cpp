#include "mail/addemailformimpl.h"

#include "mail/mailaccounts.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"

AddEmailFormImpl::AddEmailFormImpl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddEmailFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpAddButton, qOverload<>(&MyButton::clicked), this, &AddEmailFormImpl::createEmailAccount);
    connect(m_ui.mpCloseButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    setModal(true);
    Frameless::setupWindow(this, QStringLiteral("ajouter_email_fond.png"), false,
                           [this] { createEmailAccount(); });
}

void AddEmailFormImpl::createEmailAccount()
{
    // A name first: the domain is only ever completed onto one.
    if (const QString refusal = MailAccounts::loginRefusal(MailAccounts::loginOf(m_ui.mpEmailEdit->text()));
        !refusal.isEmpty()) {
        AlertFormImpl::alert(this, refusal);
        return;
    }
    const QString address = MailAccounts::completeAddress(m_ui.mpEmailEdit->text());
    if (address != m_ui.mpEmailEdit->text())
        m_ui.mpEmailEdit->setText(address);
    const QString password = m_ui.mpPasswordEdit->text();
    const QString refusal = MailAccounts::addRefusal(address, password);
    if (!refusal.isEmpty()) {
        AlertFormImpl::alert(this, refusal);
        return;
    }
    MailAccounts::store(MailAccounts::loginOf(address), password);
    accept();
}

#include "moc_addemailformimpl.cpp"
