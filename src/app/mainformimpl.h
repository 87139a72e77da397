#pragma once

#include "ui_mainform.h"

#include <QDialog>

class PageClient;
class PageReply;

class MainFormImpl : public QDialog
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
    void aboutTavlin();
    void showInvoices();
    void showLineFeatures();
    void showRate();
    void showTel();
    void showTV();
    void configureTavlin();
    void visitTavlin();
    void showNews();
    void updateTavlin();
    void showMailAccounts();
    void addEmail();
    void openMailBox(int index);
    void showNetworkInformation();
    void showParentalControl();
    void setInfoText(const QString& text);

signals:
    // The configuration dialog saved the unread-mail checker's switch.
    void notificationSwitched(bool on);

private slots:
    void httpDone(const PageReply& reply);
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
    PageClient* m_client;
    Ui::MainForm m_ui;
};
