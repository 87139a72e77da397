#include "app/aboutformimpl.h"

#include "base/buildconstants.h"
#include "widgets/alertformimpl.h"
#include "widgets/browser.h"
#include "widgets/frameless.h"
#include "widgets/skin.h"

AboutFormImpl::AboutFormImpl(QWidget* parent) : AboutForm(parent)
{
    Frameless::setupWindow(this, QStringLiteral("about.png"), true);

    QPalette pal = mpVersionLabel->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    mpVersionLabel->setPalette(pal);
    mpVersionLabel->setText(QStringLiteral(TAVLIN_VERSION_TEXT));

    // The skin draws these links itself; the buttons are invisible hot areas over it.
    for (MyButton* button :
         {mpEdwynButton, mpTobelButton, mpQuelmorButton, mpSirvanButton, mpDonationButton, mpContactButton}) {
        button->setTransparency(true);
        button->setCursor(Qt::PointingHandCursor);
    }
    mpQuitButton->setPixmap(QStringLiteral("about_close.png"));
}

void AboutFormImpl::openPage(const QString& path)
{
    openPageOrAlert(this, QStringLiteral("http://" TAVLIN_WEB_HOST) + path);
}

void AboutFormImpl::writeTo(const QString& address)
{
    if (!openInBrowser(this, QStringLiteral("mailto:") + address))
        AlertFormImpl::alert(this, QStringLiteral("Impossible de trouver le client mail par défaut."));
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
