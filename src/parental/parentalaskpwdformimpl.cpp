#include "parental/parentalaskpwdformimpl.h"

#include "base/settings.h"
#include "parental/parentalformimpl.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"
#include "widgets/windowopener.h"

// Top-level and modeless whatever the caller passes: parental control holds up no other window
// (the tray menu, the main window, the other services) while it waits for its password.
ParentalAskPwdFormImpl::ParentalAskPwdFormImpl(QWidget*) : QDialog(nullptr)
{
    setObjectName(QStringLiteral("ParentalAskPwdFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpAcceptButton, qOverload<>(&MyButton::clicked), this,
            &ParentalAskPwdFormImpl::checkPassword);
    connect(m_ui.mpCancelButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(m_ui.mpForgetButton, qOverload<>(&MyButton::clicked), this,
            &ParentalAskPwdFormImpl::retrievePassword);
    // Destroyed when closed; the next opening makes a new one.
    Frameless::setupWindow(this, QStringLiteral("parental_askpwd_fond.png"), true,
                           [this] { checkPassword(); });
    QPalette palette = m_ui.mpErrorLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(0xc0, 0x20, 0x20));
    m_ui.mpErrorLabel->setPalette(palette);
    m_ui.mpErrorLabel->hide();
}

// The phrase is the user's own text: a "<" in it must show, not open a tag.
QString ParentalAskPwdFormImpl::reminderText(const QString& passPhrase)
{
    return QStringLiteral("Voici votre pense-bête qui vous aidera à retrouver votre mot de passe :<br>"
                          "           <i>") +
           passPhrase.toHtmlEscaped() + QStringLiteral("</i>");
}

void ParentalAskPwdFormImpl::checkPassword()
{
    // A password the keyring did not give back matches nothing, not even an empty field.
    const QString& key = Settings::Key::ParentalPassword;
    if (!Settings::passwordKnown(key) || Settings::password(key) != m_ui.mpPasswordText->text()) {
        m_ui.mpErrorLabel->show();
        return;
    }
    accept();
    WindowOpener::open<ParentalFormImpl>(nullptr);
}

void ParentalAskPwdFormImpl::retrievePassword()
{
    AlertFormImpl::alert(this, reminderText(Settings::string(Settings::Key::ParentalPassphrase)),
                         Qt::WindowModal);
}

#include "moc_parentalaskpwdformimpl.cpp"
