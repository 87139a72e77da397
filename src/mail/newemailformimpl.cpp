/*
 * Runs the mailbox-creation dialog. The create button, or the callback given to
 * Frameless::setupWindow, calls createEmailAccount. That method checks the three edits locally,
 * waits for the account secrets if any is still unknown, then sends one GET through the dialog's
 * PageClient. The request's finished signal goes to replied() when a page came back, or to
 * failed() otherwise. replied() sorts the page into one of three kinds: a taken name puts the
 * suggestion in the edit and keeps the dialog open, a creation stores the mailbox and accepts, and
 * anything else is logged with the passwords removed.
 */
#include "mail/newemailformimpl.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "mail/mailaccounts.h"
#include "mail/mailboxcreation.h"
#include "net/pageclient.h"
#include "net/site.h"
#include "widgets/alertformimpl.h"
#include "widgets/busycursor.h"
#include "widgets/frameless.h"
#include "widgets/secretwait.h"

#include <QDebug>

// The client starts with the stored proxy and account; once the secrets become known it is given
// them again through setConnection.
NewEmailFormImpl::NewEmailFormImpl(QWidget* parent)
    : QDialog(parent), m_client(new PageClient(storedProxy(), storedAccount(), this))
{
    setObjectName(QStringLiteral("NewEmailFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpCreateButton, qOverload<>(&MyButton::clicked), this,
            &NewEmailFormImpl::createEmailAccount);
    connect(m_ui.mpCloseButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    setModal(true);
    Frameless::setupWindow(this, QStringLiteral("new_email_fond.png"), false,
                           [this] { createEmailAccount(); });
    showWaitCursorWhileBusy(m_client);
}

void NewEmailFormImpl::createEmailAccount()
{
    const QString name = m_ui.mpEmailEdit->text();
    const QString password = m_ui.mpPasswordEdit->text();
    const QString confirmation = m_ui.mpConfirmPwdEdit->text();
    const QString refusal = MailboxCreation::refusal(name, password, confirmation);
    if (!refusal.isEmpty()) {
        AlertFormImpl::alert(this, refusal);
        return;
    }
    // While any account secret is unknown, nothing is sent. Once whenKnown reports them, the
    // client is reconnected with the now-known values and the whole method runs again, repeating
    // the checks on the edits' current text.
    if (!SecretWait::allKnown(accountSecrets()))
        return SecretWait::whenKnown(
            this, accountSecrets(),
            [this] {
                m_client->setConnection(storedProxy(), storedAccount());
                createEmailAccount();
            },
            SecretWait::OnFailure::KeepOpen);
    m_name = name;
    m_password = password;
    const Account& account = m_client->account();
    const QString path = MailboxCreation::requestPath(account.login, account.password.value_or(QString()), name,
                                                      password, confirmation);
    // A new request supersedes one still waiting.
    delete m_request;
    m_request = m_client->get(Sites::mailbox(), path);
    // The reply is captured by value, so the handler reads this request's own reply even after
    // m_request has moved on to a newer one.
    connect(m_request, &PageReply::finished, this, [this, reply = m_request.data()] {
        if (reply->hasPage())
            replied(reply->page());
        else
            failed(reply->errorString());
    });
}

void NewEmailFormImpl::failed(const QString& transferError)
{
    AlertFormImpl::alert(this, MailboxCreation::transferFailedMessage(transferError));
    // A transfer failure closes the dialog once the user has seen the alert.
    reject();
}

void NewEmailFormImpl::replied(const QString& reply)
{
    const MailboxCreation::Reply read = MailboxCreation::readReply(reply);
    switch (read.kind) {
    case MailboxCreation::Reply::Kind::Taken:
        AlertFormImpl::alert(this, MailboxCreation::takenMessage(m_name, read.suggestion));
        // The dialog stays open with the suggested name in the edit, so another click sends that
        // name.
        m_ui.mpEmailEdit->setText(read.suggestion);
        return;
    case MailboxCreation::Reply::Kind::Created:
        AlertFormImpl::alert(this, MailboxCreation::createdMessage(m_name, m_password));
        // Stored only after the server reports the creation, and under the name and password that
        // were sent.
        MailAccounts::store(m_name, m_password);
        accept();
        return;
    case MailboxCreation::Reply::Kind::Unrecognised:
        // Nothing is stored and the dialog stays open; the new password and the account password
        // are stripped before the page is logged.
        qDebug("%s", qPrintable(
                         MailboxCreation::withoutSecrets(reply, {m_password, m_client->account().password.value_or(QString())})));
        AlertFormImpl::alert(this, MailboxCreation::unrecognisedMessage());
        return;
    }
}

#include "moc_newemailformimpl.cpp"
