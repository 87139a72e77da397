#include "parental/parentalsetpwdformimpl.h"

#include "base/settings.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"

ParentalSetPwdFormImpl::ParentalSetPwdFormImpl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParentalSetPwdFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpAcceptButton, qOverload<>(&MyButton::clicked), this, &ParentalSetPwdFormImpl::setPassword);
    connect(m_ui.mpCancelButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    setModal(true);
    Frameless::setupWindow(this, QStringLiteral("parental_setpwd_fond.png"), false,
                           [this] { setPassword(); });
    m_ui.mpQuitButton->hide();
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
    const QString password = m_ui.mpPasswordText->text();
    const QString passPhrase = m_ui.mpPassPhraseText->text();
    const QString problem = validate(password, m_ui.mpConfirmText->text(), passPhrase);
    if (!problem.isNull()) {
        AlertFormImpl::alert(this, problem);
        return;
    }
    Settings::setPassword(Settings::Key::ParentalPassword, password);
    Settings::setValue(Settings::Key::ParentalPassphrase, passPhrase);
    accept();
}

#include "moc_parentalsetpwdformimpl.cpp"
