#include "parental/parentalsetpwdformimpl.h"

#include "base/settings.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"

ParentalSetPwdFormImpl::ParentalSetPwdFormImpl(QWidget* parent) : ParentalSetPwdForm(parent)
{
    setModal(true);
    Frameless::setupWindow(this, QStringLiteral("parental_setpwd_fond.png"), false,
                           [this] { setPassword(); });
    mpAcceptButton->setPixmap(QStringLiteral("parental_setpwd_fermer.png"));
    mpCancelButton->setPixmap(QStringLiteral("parental_setpwd_annuler.png"));
    mpQuitButton->setPixmap(QStringLiteral("parental_setpwd_quitter.png"));
    mpQuitButton->hide();
}

QString ParentalSetPwdFormImpl::validate(const QString& password, const QString& confirmation,
                                         const QString& passPhrase)
{
    if (password.isEmpty())
        return QStringLiteral("Le mot de passe ne doit pas être une chaîne vide.");
    if (password != confirmation)
        return QStringLiteral("Les mots de passe ne sont pas identiques.");
    if (passPhrase.isEmpty())
        return QStringLiteral("Le pense-bête ne doit pas être une chaîne vide.");
    return {};
}

void ParentalSetPwdFormImpl::setPassword()
{
    const QString password = mpPasswordText->text();
    const QString passPhrase = mpPassPhraseText->text();
    const QString problem = validate(password, mpConfirmText->text(), passPhrase);
    if (!problem.isNull()) {
        AlertFormImpl::alert(this, problem);
        return;
    }
    Settings::setPassword(Settings::Key::ParentalPassword, password);
    Settings::setValue(Settings::Key::ParentalPassphrase, passPhrase);
    accept();
}

#include "moc_parentalsetpwdformimpl.cpp"
