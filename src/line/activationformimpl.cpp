#include "line/activationformimpl.h"

#include "app/servicefetch.h"
#include "line/activationpage.h"
#include "net/httptransfer.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QClipboard>

ActivationFormImpl::ActivationFormImpl(QWidget*) : ActivationForm(nullptr), m_http(new HttpTransfer(this))
{
    Frameless::setup(this, true);
    Frameless::makeDraggable(this);
    Frameless::setBackground(this, Skin::pixmap(QStringLiteral("suivi_activation_fond.png")));

    // Disabled so that nothing can be clicked or selected, yet it must stay readable.
    QPalette pal = mpActivationEdit->palette();
    pal.setBrush(QPalette::All, QPalette::Base, QBrush(Skin::pixmap(QStringLiteral("fond_browser.png"))));
    pal.setColor(QPalette::Disabled, QPalette::Text, pal.color(QPalette::Active, QPalette::Text));
    mpActivationEdit->setPalette(pal);
    Skin::resolveImagesIn(mpActivationEdit->document());

    mpQuitButton->setPixmap(QStringLiteral("activation_close.png"));
    mpCopyButton->setPixmap(QStringLiteral("activation_copier.png"));
}

void ActivationFormImpl::showEvent(QShowEvent* event)
{
    if (m_firstShow) {
        m_firstShow = false;
        connect(m_http, &HttpTransfer::done, this, &ActivationFormImpl::httpDone);
        getData();
    }
    ActivationForm::showEvent(event);
}

void ActivationFormImpl::getData()
{
    requestAccountPage(QStringLiteral("/suivi/suivi.pl"), m_http, &m_buffer);
}

void ActivationFormImpl::fail(const QString& message)
{
    QApplication::restoreOverrideCursor();
    AlertFormImpl(this, message);
    reject();
}

void ActivationFormImpl::httpDone(bool error)
{
    if (error || m_buffer.data().isEmpty()) {
        fail(QStringLiteral("Impossible de récupérer vos informations de suivi auprès de Free."));
        return;
    }
    const ActivationPage page = extractActivation(QString::fromLatin1(m_buffer.data()));
    if (!page.markerFound) {
        fail(providerUnavailableMessage());
        return;
    }
    mpActivationEdit->setHtml(page.text);
    QApplication::restoreOverrideCursor();
    mpCopyButton->setEnabled(true);
}

void ActivationFormImpl::copyLineActivation()
{
    QApplication::clipboard()->setText(activationCopyText(mpActivationEdit->toPlainText()));
}
