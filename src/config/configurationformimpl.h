#pragma once

#include "ui_configurationconnection.h"
#include "ui_configurationform.h"
#include "ui_configurationmain.h"
#include "ui_configurationoptions.h"
#include "ui_configurationproxy.h"

#include <QDialog>
#include <QPointer>

class PageClient;
class PageReply;
class QLineEdit;

// The settings dialog: account, offer, options and proxy on four skinned pages. OK (or Return)
// writes everything, applies it at once and checks the account on the provider's site; the
// dialog closes only once the provider knows the account.
class ConfigurationFormImpl : public QDialog
{
    Q_OBJECT
public:
    explicit ConfigurationFormImpl(QWidget* parent = nullptr);

    // The four pages, whose fields tests reach by name.
    QWidget* mainPage() const { return m_main; }
    QWidget* connectionPage() const { return m_connection; }
    QWidget* optionsPage() const { return m_options; }
    QWidget* proxyPage() const { return m_proxy; }

    static QString checkFailedMessage();
    // Shown in a password field whose password the keyring has not given back.
    static QString unreadPasswordNote();

public:
    void saveSettings();
    void showProxyTab();
    void showConnectionTab();
    void showMainTab();
    void showOptionsTab();

signals:
    // The line button's new description, after the line-information choice was saved.
    void lineInfoChanged(const QString& description);

private:
    void checkReply(const QString& page);

    void makeTabButtonsTransparent();
    void createPages();
    void updateAutoConnect(int offer);
    void loadSettings();
    void loadPasswords();
    void savePassword(const QString& key, QLineEdit* field);
    void saveAccount();
    void saveOptions();
    void saveProxy();
    void checkAccount();
    void showTab(QWidget* page, MyButton* button, const char* image);

    PageClient* m_client;
    QPointer<PageReply> m_check;
    QWidget* m_main = nullptr;
    QWidget* m_connection = nullptr;
    QWidget* m_options = nullptr;
    QWidget* m_proxy = nullptr;
    Ui::ConfigurationForm m_ui;
    Ui::ConfigurationMain m_mainUi;
    // Set once the fields showed what the store held when the dialog opened.
    bool m_passwordsShown = false;
    Ui::ConfigurationConnection m_connectionUi;
    Ui::ConfigurationOptions m_optionsUi;
    Ui::ConfigurationProxy m_proxyUi;
};
