/*
 * Sets up the telephony options dialog. Each of the nine option toggles reports a change to
 * updateToggleButtons, the save button calls saveConfiguration, and quit rejects. A link clicked
 * in the messages browser reaches showLink as text.
 */
#include "forms/telephonyform.h"

#include <QUrl>

TelephonyForm::TelephonyForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TelephonyFormImpl"));
    setupUi(this);
    languageChange();
    // toggled fires on checking and on unchecking, including changes made from code. Its bool is
    // dropped because the slot takes no argument.
    for (QPushButton* toggle : toggleButtons())
        connect(toggle, &QPushButton::toggled, this, &TelephonyForm::updateToggleButtons);
    connect(mpSaveButton, qOverload<>(&MyButton::clicked), this, &TelephonyForm::saveConfiguration);
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(mpMessagesBrowser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { showLink(link.toString()); });
}

QList<QPushButton*> TelephonyForm::toggleButtons() const
{
    // Built afresh on each call from the generated members. A toggle left out here gets no
    // connection in the constructor.
    return {mpAbsentChkBox,     mpDerangeChkBox,  mpIdentiteChkBox, mpRenvoiChkBox,  mpAnonymesChkBox,
            mpTransOccupChkBox, mpInstanceChkBox, mpTransIncChkBox, mpTransRepChkBox};
}

void TelephonyForm::languageChange()
{
    retranslateUi(this);
}

void TelephonyForm::mpMessagesBrowser_anchorClicked(const QString&, const QString&)
{
    qWarning(
        "TelephonyForm::mpMessagesBrowser_anchorClicked(const QString&,const QString&): Not implemented yet");
}

void TelephonyForm::saveConfiguration()
{
    qWarning("TelephonyForm::saveConfiguration(): Not implemented yet");
}

void TelephonyForm::updateToggleButtons()
{
    qWarning("TelephonyForm::updateToggleButtons(): Not implemented yet");
}

void TelephonyForm::showLink(const QString&)
{
    qWarning("TelephonyForm::showLink(const QString&): Not implemented yet");
}

#include "moc_telephonyform.cpp"
