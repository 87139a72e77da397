/*
 * The configuration dialog's frame. It builds the generated UI and connects Cancel to reject and
 * the four tab buttons and OK to virtual slots. Here those slots only log a warning, so the
 * behaviour comes from whichever class overrides them. It takes the same object name as
 * ConfigurationFormImpl.
 */
#include "forms/configurationform.h"

ConfigurationForm::ConfigurationForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfigurationFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpCancelButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(mpProxyButton, qOverload<>(&MyButton::clicked), this, &ConfigurationForm::showProxyTab);
    connect(mpOptionsButton, qOverload<>(&MyButton::clicked), this, &ConfigurationForm::showOptionsTab);
    connect(mpConnectionButton, qOverload<>(&MyButton::clicked), this, &ConfigurationForm::showConnectionTab);
    connect(mpMainButton, qOverload<>(&MyButton::clicked), this, &ConfigurationForm::showMainTab);
    connect(mpOKButton, qOverload<>(&MyButton::clicked), this, &ConfigurationForm::saveSettings);
}

void ConfigurationForm::languageChange()
{
    retranslateUi(this);
}

void ConfigurationForm::saveSettings()
{
    // Until a subclass overrides this slot, OK leaves the dialog open and saves nothing.
    qWarning("ConfigurationForm::saveSettings(): Not implemented yet");
}

void ConfigurationForm::showProxyTab()
{
    qWarning("ConfigurationForm::showProxyTab(): Not implemented yet");
}

void ConfigurationForm::showConnectionTab()
{
    qWarning("ConfigurationForm::showConnectionTab(): Not implemented yet");
}

void ConfigurationForm::showMainTab()
{
    qWarning("ConfigurationForm::showMainTab(): Not implemented yet");
}

void ConfigurationForm::showOptionsTab()
{
    qWarning("ConfigurationForm::showOptionsTab(): Not implemented yet");
}

#include "moc_configurationform.cpp"
