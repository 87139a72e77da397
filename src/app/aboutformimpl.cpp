/*
 * Shows the about dialog: the version in red, and invisible buttons over the links drawn by the
 * skin. Each link button opens a page of the program's web site through openPage or a mail to an
 * author through writeTo. Failures are shown as alerts by the shared open helpers.
 */
#include "app/aboutformimpl.h"

#include "base/buildconstants.h"
#include "net/site.h"
#include "widgets/alertformimpl.h"
#include "widgets/browser.h"
#include "widgets/frameless.h"
#include "widgets/skin.h"

AboutFormImpl::AboutFormImpl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutFormImpl"));
    m_ui.setupUi(this);
    // The quit button closes the dialog by accepting it.
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::accept);
    connect(m_ui.mpDonationButton, qOverload<>(&MyButton::clicked), this, &AboutFormImpl::donation);
    connect(m_ui.mpContactButton, qOverload<>(&MyButton::clicked), this, &AboutFormImpl::contact);
    connect(m_ui.mpSirvanButton, qOverload<>(&MyButton::clicked), this, &AboutFormImpl::writeToSirvan);
    connect(m_ui.mpQuelmorButton, qOverload<>(&MyButton::clicked), this, &AboutFormImpl::writeToQuelmor);
    connect(m_ui.mpTobelButton, qOverload<>(&MyButton::clicked), this, &AboutFormImpl::writeToTobel);
    connect(m_ui.mpEdwynButton, qOverload<>(&MyButton::clicked), this, &AboutFormImpl::writeToEdwyn);
    // The frameless window takes its look from the skin image "about.png".
    Frameless::setupWindow(this, QStringLiteral("about.png"), true);

    QPalette pal = m_ui.mpVersionLabel->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    m_ui.mpVersionLabel->setPalette(pal);
    m_ui.mpVersionLabel->setText(QStringLiteral(TAVLIN_VERSION_TEXT));

    // The skin draws these links itself; the buttons are invisible hot areas over it.
    for (MyButton* button : {m_ui.mpEdwynButton, m_ui.mpTobelButton, m_ui.mpQuelmorButton,
                             m_ui.mpSirvanButton, m_ui.mpDonationButton, m_ui.mpContactButton}) {
        button->setTransparency(true);
        button->setCursor(Qt::PointingHandCursor);
    }
}

void AboutFormImpl::openPage(const QString& path)
{
    // The path is appended to the web site's origin, for example origin +
    // "/index.php?section=contact".
    openPageOrAlert(this, Sites::web().origin() + path);
}

void AboutFormImpl::writeTo(const QString& address)
{
    // A mailto URL goes to the desktop's mail client, and when none opens it, the user is told so
    // in an alert.
    openOrAlert(this, QStringLiteral("mailto:") + address,
                QStringLiteral("Impossible de trouver le client mail par défaut."));
}

void AboutFormImpl::contact()
{
    openPage(QStringLiteral("/index.php?section=contact"));
}

void AboutFormImpl::donation()
{
    openPage(QStringLiteral("/index.php?section=soutenir"));
}

void AboutFormImpl::writeToTobel()
{
    // This address carries a subject query, so the mail opens with "tavlin" as its subject.
    writeTo(QStringLiteral(TAVLIN_AUTHOR1_MAIL "?subject=tavlin"));
}

void AboutFormImpl::writeToEdwyn()
{
    writeTo(QStringLiteral(TAVLIN_AUTHOR4_MAIL));
}

void AboutFormImpl::writeToSirvan()
{
    writeTo(QStringLiteral(TAVLIN_AUTHOR2_MAIL));
}

void AboutFormImpl::writeToQuelmor()
{
    writeTo(QStringLiteral(TAVLIN_AUTHOR3_MAIL));
}

#include "moc_aboutformimpl.cpp"
