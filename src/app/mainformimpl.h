#pragma once

#include "mail/unreadmail.h"
#include "ui_mainform.h"

#include <QDialog>
#include <QPointer>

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

    // How long after the window first shows the update check starts (a few seconds: it is
    // background work, and its TLS library need not load while the first windows do).
    static void setUpdateCheckDelay(int ms);

    // The mailbox login at `index` of the stored list, read afresh; empty past its end.
    static QString mailBoxLogin(int index);

    // What the mail accounts window shows of the checker's last pass.
    void setUnreadMail(const UnreadMail* unreadMail) { m_unreadMail = unreadMail; }

public:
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
    // The stored mailbox `login` in the webmail; nothing once it is no longer stored.
    void openMailBoxByLogin(const QString& login);
    void showNetworkInformation();
    void showParentalControl();
    void showHistory();
    void setInfoText(const QString& text);

private:
    void httpDone(const PageReply& reply);
    void hideToTray();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool hasAccount() const;
    void openWebPage(const QString& path);
    void startUpdateCheck();

    bool m_firstShow = true;
    PageClient* m_client;
    QPointer<const UnreadMail> m_unreadMail;
    Ui::MainForm m_ui;
};
