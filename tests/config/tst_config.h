#pragma once

#include "app/mainformimpl.h"
#include "common/testsupport.h"
#include "providersim.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class ConfigurationFormImpl;
class HttpTransfer;
class QAbstractButton;

// The configuration dialog, the account check and the autostart entry.
class ConfigTest : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;
    std::unique_ptr<MainFormImpl> m_mainWindow;
    // The checker's switch, each time it was saved.
    QList<bool> m_switches;
    std::optional<ModalRecorder> m_alerts;
    QPointer<ConfigurationFormImpl> m_dialog;

    // Routes the program's requests through 127.0.0.1:port.
    void useProxy(quint16 port);
    void storeAccount(const QString& login, const QString& password);
    // A fresh dialog over the main window, shown.
    ConfigurationFormImpl* openDialog();
    HttpTransfer* transferOf(ConfigurationFormImpl* dialog);
    // Which radio of the offer box it is, counted from the top.
    static int rankFromTop(QWidget* page, QAbstractButton* radio);
    static void clickRadio(QAbstractButton* radio);

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void construction();
    void tabButtonLooks_data();
    void tabButtonLooks();
    void tabs_data();
    void tabs();
    void loadFillsFields();
    void loadChoices_data();
    void loadChoices();

    void saveWritesEveryKey_data();
    void saveWritesEveryKey();
    void emptyAccountLeavesStore_data();
    void emptyAccountLeavesStore();
    void accountCheck_data();
    void accountCheck();
    void checkFailedMessageText();
    void refusedThenAccepted();
    void returnKeySaves_data();
    void returnKeySaves();
    void returnOnAlertStaysThere();
    void proxyPortTyped_data();
    void proxyPortTyped();
    void cancelWritesNothing();
    void cancelWhileChecking();
    void openTwiceRaisesSameDialog();
    void notificationSwitch_data();
    void notificationSwitch();

    void autoStartFollowsBox();
    void autoStartEntry_data();
    void autoStartEntry();
    void autoStartEntryUpgraded_data();
    void autoStartEntryUpgraded();
    void execParserRejectsMalformed_data();
    void execParserRejectsMalformed();
};
