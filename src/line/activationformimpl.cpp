#include "line/activationformimpl.h"

#include "line/activationpage.h"
#include "net/accountpage.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"
#include "widgets/pagefetch.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QClipboard>

ActivationFormImpl::ActivationFormImpl(QWidget* parent) : ActivationForm(parent), m_fetch(new PageFetch(this))
{
    Frameless::setupWindow(this, QStringLiteral("suivi_activation_fond.png"), true);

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
        connect(m_fetch, &PageFetch::fetched, this, &ActivationFormImpl::showPage);
        connect(m_fetch, &PageFetch::failed, this, [this] {
            alertAndClose(
                this, QStringLiteral("Impossible de récupérer vos informations de suivi auprès de Free."));
        });
        getData();
    }
    ActivationForm::showEvent(event);
}

void ActivationFormImpl::getData()
{
    m_fetch->fetchAccountPage(QStringLiteral("/suivi/suivi.pl"));
}

void ActivationFormImpl::showPage(const QString& text)
{
    const ActivationPage page = extractActivation(text);
    if (!page.markerFound) {
        alertAndClose(this, providerUnavailableMessage());
        return;
    }
    mpActivationEdit->setHtml(page.text);
    mpCopyButton->setEnabled(true);
}

void ActivationFormImpl::copyLineActivation()
{
    QApplication::clipboard()->setText(activationCopyText(mpActivationEdit->toPlainText()));
}

#include "moc_activationformimpl.cpp"
