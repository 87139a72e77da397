#pragma once

#include "forms/mainform.h"

#include <QBuffer>

class HttpTransfer;

class MainFormImpl : public MainForm
{
    Q_OBJECT
public:
    explicit MainFormImpl(QWidget* parent = nullptr);

    // The line button's description, which follows the line-information option.
    void setLineInfoDescription(const QString& text);

    // Whether a system tray can take the program when the window is hidden; without one
    // the window must stay reachable.
    static bool trayAvailable();

    // The mailbox login at `index` of the stored list, read afresh; empty past its end.
    static QString mailBoxLogin(int index);

public slots:
    void aboutTavlin() override;
    void showInvoices() override;
    void showLineFeatures() override;
    void showRate() override;
    void showTel() override;
    void showTV() override;
    void configureTavlin() override;
    void visitTavlin() override;
    void showNews() override;
    void updateTavlin() override;
    void showMailAccounts() override;
    void addEmail();
    void openMailBox(int index);
    void showNetworkInformation() override;
    void showParentalControl() override;
    void setInfoText(const QString& text) override;

signals:
    // The configuration dialog saved the unread-mail checker's switch.
    void notificationSwitched(bool on);

private slots:
    void httpDone(bool error);
    void hideToTray();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool hasAccount() const;
    void openWebPage(const QString& path);
    void startUpdateCheck();

    bool m_firstShow = true;
    HttpTransfer* m_http;
    QBuffer m_buffer;
};
