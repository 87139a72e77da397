#pragma once

#include "forms/configurationform.h"

class ConfigurationConnection;
class ConfigurationMain;
class ConfigurationOptions;
class ConfigurationProxy;
class PageFetch;

// The settings dialog: account, offer, options and proxy on four skinned pages. OK (or Return)
// writes everything, applies it at once and checks the account on the provider's site; the
// dialog closes only once the provider knows the account.
class ConfigurationFormImpl : public ConfigurationForm
{
    Q_OBJECT
public:
    explicit ConfigurationFormImpl(QWidget* parent = nullptr);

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

signals:
    // The line button's new description, after the line-information choice was saved.
    void lineInfoChanged(const QString& description);
    // The unread-mail checker's switch, after it was saved.
    void notificationSwitched(bool on);

private:
    void checkReply(const QString& page);

    void makeTabButtonsTransparent();
    void createPages();
    void loadSettings();
    void saveAccount();
    void saveOptions();
    void saveNotification();
    void saveProxy();
    void checkAccount();
    void showTab(QWidget* page, MyButton* button, const char* image);

    PageFetch* m_fetch;
    ConfigurationMain* m_main = nullptr;
    ConfigurationConnection* m_connection = nullptr;
    ConfigurationOptions* m_options = nullptr;
    ConfigurationProxy* m_proxy = nullptr;
};
