/*
 * A dialog that fetches the account's activation follow-up page and shows its step table in a
 * read-only text view, with a button to copy it as plain text. Loading starts at the first show,
 * once the account's secrets are known, and rereads the proxy and account at that moment. A failed
 * fetch, or a page without the expected marker, ends in an alert that closes the dialog. The copy
 * button is enabled only after a page was shown.
 */
#include "line/activationformimpl.h"

#include "line/activationpage.h"
#include "net/pageclient.h"
#include "widgets/alertformimpl.h"
#include "widgets/busycursor.h"
#include "widgets/frameless.h"
#include "widgets/pagefailure.h"
#include "widgets/secretwait.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QClipboard>

ActivationFormImpl::ActivationFormImpl(QWidget* parent)
    : QDialog(parent), m_client(new PageClient(storedProxy(), storedAccount(), this))
{
    setObjectName(QStringLiteral("ActivationFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(m_ui.mpCopyButton, qOverload<>(&MyButton::clicked), this,
            &ActivationFormImpl::copyLineActivation);
    Frameless::setupWindow(this, QStringLiteral("suivi_activation_fond.png"), true);

    // Disabled so that nothing can be clicked or selected, yet it must stay readable.
    QPalette pal = m_ui.mpActivationEdit->palette();
    pal.setBrush(QPalette::All, QPalette::Base, QBrush(Skin::pixmap(QStringLiteral("fond_browser.png"))));
    // The disabled text colour is taken from the active one, so disabling the view does not grey
    // its text.
    pal.setColor(QPalette::Disabled, QPalette::Text, pal.color(QPalette::Active, QPalette::Text));
    m_ui.mpActivationEdit->setPalette(pal);
    Skin::resolveImagesIn(m_ui.mpActivationEdit->document());
    showWaitCursorWhileBusy(m_client);
}

void ActivationFormImpl::showEvent(QShowEvent* event)
{
    // Only the first show starts a load; showing the dialog again after hiding it does not fetch
    // again.
    if (m_firstShow) {
        m_firstShow = false;
        SecretWait::whenKnown(this, accountSecrets(), [this] {
            // The window outlives a change of account: the load takes the one configured now.
            m_client->setConnection(storedProxy(), storedAccount());
            getData();
        });
    }
    QDialog::showEvent(event);
}

void ActivationFormImpl::getData()
{
    PageReply* reply = m_client->getAccountPage(QStringLiteral("/suivi/suivi.pl"));
    connect(reply, &PageReply::finished, this, [this, reply] {
        // Any reply without a page goes to the alert, with failureText shaping the message from
        // the reply.
        if (reply->hasPage())
            showPage(reply->page());
        else
            alertAndClose(this,
                          failureText(*reply, QStringLiteral("Impossible de récupérer vos informations de "
                                                             "suivi auprès de Free.")));
    });
}

void ActivationFormImpl::showPage(const QString& text)
{
    const ActivationPage page = extractActivation(text);
    // Without the marker, the page is taken as not the expected one and the dialog closes.
    if (!page.markerFound) {
        alertAndClose(this, providerUnavailableMessage());
        return;
    }
    // Only the marker is checked here; when no table was cut out, page.text is empty and so is the
    // view.
    m_ui.mpActivationEdit->setHtml(page.text);
    m_ui.mpCopyButton->setEnabled(true);
}

void ActivationFormImpl::copyLineActivation()
{
    // The copy is taken from the view's plain text, not from the HTML that was set.
    QApplication::clipboard()->setText(activationCopyText(m_ui.mpActivationEdit->toPlainText()));
}

#include "moc_activationformimpl.cpp"
