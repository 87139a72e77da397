/*
 * Sets up the notifier dialog: its quit button rejects it and its info browser hands any clicked
 * link to openMailBox.
 */
#include "forms/notifierform.h"

#include <QUrl>

NotifierForm::NotifierForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NotifierFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    // The lambda turns the QUrl into the string that openMailBox takes. With this as context, the
    // connection ends when the dialog is destroyed.
    connect(mpInfoBrowser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { openMailBox(link.toString()); });
}

void NotifierForm::languageChange()
{
    retranslateUi(this);
}

void NotifierForm::openMailBox(const QString&)
{
    qWarning("NotifierForm::openMailBox(const QString&): Not implemented yet");
}

#include "moc_notifierform.cpp"
