#pragma once

#include "forms/configurationform.h"

#include <QBuffer>
#include <QPointer>

class ConfigurationConnection;
class ConfigurationMain;
class ConfigurationOptions;
class ConfigurationProxy;
class HttpTransfer;
class MainFormImpl;

// The settings dialog: account, offer, options and proxy on four skinned pages. OK (or Return)
// writes everything, applies it at once and checks the account on the provider's site; the
// dialog closes only once the provider knows the account.
class ConfigurationFormImpl : public ConfigurationForm
{
    Q_OBJECT
public:
    // The main window is passed in (its line button's description follows the settings) but
    // the dialog stays top-level.
    explicit ConfigurationFormImpl(QWidget* parent = nullptr);
    ~ConfigurationFormImpl() override;

    ConfigurationMain* mainPage() const { return m_main; }
    ConfigurationConnection* connectionPage() const { return m_connection; }
    ConfigurationOptions* optionsPage() const { return m_options; }
    ConfigurationProxy* proxyPage() const { return m_proxy; }

    static QString checkFailedMessage();

public slots:
    void saveSettings() override;
    void showProxyTab() override;
    void showConnectionTab() override;
    void showMainTab() override;
    void showOptionsTab() override;

private slots:
    void receiveData(bool error);

private:
    void makeTabButtonsTransparent();
    void createPages();
    void loadSettings();
    void saveAccount();
    void saveOptions();
    void saveNotification();
    void saveProxy();
    void checkAccount();
    void showTab(QWidget* page, MyButton* button, const char* image);

    QPointer<MainFormImpl> m_mainWindow;
    HttpTransfer* m_http;
    QBuffer m_buffer;
    ConfigurationMain* m_main = nullptr;
    ConfigurationConnection* m_connection = nullptr;
    ConfigurationOptions* m_options = nullptr;
    ConfigurationProxy* m_proxy = nullptr;
    // A check is under way: the wait cursor is pushed and done() is connected.
    bool m_checking = false;
};
