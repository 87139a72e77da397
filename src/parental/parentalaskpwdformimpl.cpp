#include "parental/parentalaskpwdformimpl.h"

#include "base/settings.h"
#include "parental/parentalformimpl.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"
#include "widgets/modal.h"

#include <QPointer>

ParentalAskPwdFormImpl::ParentalAskPwdFormImpl(QWidget* parent) : ParentalAskPwdForm(parent)
{
    setModal(true);
    // A new dialog is made at every opening; none outlives it.
    Frameless::setupWindow(this, QStringLiteral("parental_askpwd_fond.png"), true,
                           [this] { checkPassword(); });
    mpAcceptButton->setPixmap(QStringLiteral("parental_askpwd_ok.png"));
    mpCancelButton->setPixmap(QStringLiteral("parental_askpwd_annuler.png"));
    mpQuitButton->setPixmap(QStringLiteral("parental_askpwd_quitter.png"));
    mpForgetButton->setPixmap(QStringLiteral("parental_askpwd_forget.png"));
    QPalette palette = mpErrorLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(0xc0, 0x20, 0x20));
    mpErrorLabel->setPalette(palette);
    mpErrorLabel->hide();
}

QString ParentalAskPwdFormImpl::reminderText(const QString& passPhrase)
{
    return QStringLiteral("Voici votre pense-bête qui vous aidera à retrouver votre mot de passe :<br>"
                          "           <i>") +
           passPhrase + QStringLiteral("</i>");
}

void ParentalAskPwdFormImpl::checkPassword()
{
    if (Settings::password(Settings::Key::ParentalPassword) != mpPasswordText->text()) {
        mpErrorLabel->show();
        return;
    }
    accept();
    // Top-level and destroyed when closed, whoever closes it.
    QPointer<ParentalFormImpl> history = new ParentalFormImpl(nullptr);
    Modal::exec(history);
    delete history;
}

void ParentalAskPwdFormImpl::retrievePassword()
{
    AlertFormImpl::alert(this, reminderText(Settings::string(Settings::Key::ParentalPassphrase)));
}

#include "moc_parentalaskpwdformimpl.cpp"
