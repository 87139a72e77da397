/*
 * Builds the main dialog from its generated form, applies the current translation, then wires the
 * buttons to MainForm's slots. Every MyButton child sends its hover entry and exit to setInfoText.
 * Each named button's argument-less click opens one action slot. The slots are virtual, so a
 * subclass that overrides them receives these same connections.
 */
#include "forms/mainform.h"

#include "base/buildconstants.h"

#include <QDebug>

MainForm::MainForm(QWidget* parent) : QDialog(parent)
{
    // Set before setupUi, because the generated setupUi names the dialog only while its name is
    // still empty, so this is the name that is kept.
    setObjectName(QStringLiteral("MainFormImpl"));
    setupUi(this);
    // Run once here so that the visit button's help text exists before the dialog is shown, since
    // retranslateUi alone does not produce it.
    languageChange();

    // findChildren searches the whole tree, so buttons inside frames and layouts count too. A
    // MyButton created after this point gets no hover connection.
    const QList<MyButton*> buttons = findChildren<MyButton*>();
    for (MyButton* button : buttons) {
        // Entry and exit share one slot, so what is shown depends only on the string each signal
        // carries.
        connect(button, &MyButton::onMouseOver, this, &MainForm::setInfoText);
        connect(button, &MyButton::onMouseOut, this, &MainForm::setInfoText);
    }
    // qOverload<> picks the clicked signal without arguments. MyButton also has clicked(int),
    // which other forms use.
    connect(mpRateButton, qOverload<>(&MyButton::clicked), this, &MainForm::showRate);
    connect(mpFeatureButton, qOverload<>(&MyButton::clicked), this, &MainForm::showLineFeatures);
    connect(mpConfigurationButton, qOverload<>(&MyButton::clicked), this, &MainForm::configureTavlin);
    connect(mpNewsButton, qOverload<>(&MyButton::clicked), this, &MainForm::showNews);
    connect(mpAboutButton, qOverload<>(&MyButton::clicked), this, &MainForm::aboutTavlin);
    connect(mpInvoiceButton, qOverload<>(&MyButton::clicked), this, &MainForm::showInvoices);
    connect(mpVisitButton, qOverload<>(&MyButton::clicked), this, &MainForm::visitTavlin);
    connect(mpParentalButton, qOverload<>(&MyButton::clicked), this, &MainForm::showParentalControl);
    connect(mpNetInfoButton, qOverload<>(&MyButton::clicked), this, &MainForm::showNetworkInformation);
    connect(mpIMPButton, qOverload<>(&MyButton::clicked), this, &MainForm::showMailAccounts);
    connect(mpTVButton, qOverload<>(&MyButton::clicked), this, &MainForm::showTV);
    connect(mpTelButton, qOverload<>(&MyButton::clicked), this, &MainForm::showTel);
    connect(mpUpdateButton, qOverload<>(&MyButton::clicked), this, &MainForm::updateTavlin);
}

void MainForm::languageChange()
{
    // retranslateUi resets every designed text, so the help text below must be rebuilt after it on
    // each language change.
    retranslateUi(this);
    // The host macro must expand to a string literal, since QStringLiteral accepts nothing else.
    const QString visit = QStringLiteral("Visiter le site ") + QStringLiteral(TAVLIN_WEB_HOST);
    mpVisitButton->setWhatsThis(visit);
}

void MainForm::aboutTavlin()
{
    qWarning("MainForm::aboutTavlin(): Not implemented yet");
}
void MainForm::configureTavlin()
{
    qWarning("MainForm::configureTavlin(): Not implemented yet");
}
void MainForm::setInfoText(const QString&)
{
    qWarning("MainForm::setInfoText(const QString&): Not implemented yet");
}
void MainForm::showInvoices()
{
    qWarning("MainForm::showInvoices(): Not implemented yet");
}
void MainForm::showLineFeatures()
{
    qWarning("MainForm::showLineFeatures(): Not implemented yet");
}
void MainForm::showMailAccounts()
{
    qWarning("MainForm::showMailAccounts(): Not implemented yet");
}
void MainForm::showNetworkInformation()
{
    qWarning("MainForm::showNetworkInformation(): Not implemented yet");
}
void MainForm::showNews()
{
    qWarning("MainForm::showNews(): Not implemented yet");
}
void MainForm::showParentalControl()
{
    qWarning("MainForm::showParentalControl(): Not implemented yet");
}
void MainForm::showRate()
{
    qWarning("MainForm::showRate(): Not implemented yet");
}
void MainForm::showTV()
{
    qWarning("MainForm::showTV(): Not implemented yet");
}
void MainForm::showTel()
{
    qWarning("MainForm::showTel(): Not implemented yet");
}
void MainForm::updateTavlin()
{
    qWarning("MainForm::updateTavlin(): Not implemented yet");
}
void MainForm::visitTavlin()
{
    qWarning("MainForm::visitTavlin(): Not implemented yet");
}

#include "moc_mainform.cpp"
