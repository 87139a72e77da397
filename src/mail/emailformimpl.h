#pragma once

#include "mail/unreadmail.h"
#include "ui_emailform.h"

#include <QDialog>
#include <QPointer>

// The mail-account manager: lists the stored mailboxes, adds, creates, opens and removes them.
class EmailFormImpl : public QDialog
{
    Q_OBJECT

public:
    // Top-level whatever `parent` is, and destroyed when closed.
    explicit EmailFormImpl(QWidget* parent = nullptr);

    // Marks the mailboxes whose last check failed, and follows the checker's passes.
    void setUnreadMail(const UnreadMail* unreadMail);

private:
    void addEmailAccount();
    void removeEmailAccount();
    void openMailBox();
    void openMailBox(QListWidgetItem* item);
    void showPopupMenu(QListWidgetItem* item, const QPoint& pos);
    void newEmailAccount();

protected:
    // Becoming the active window reloads the list, so the add and create dialogs' work shows.
    void changeEvent(QEvent* event) override;
    // Also filled when first shown: a desktop that keeps the new window inactive would leave
    // it empty until clicked.
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void markFailures();
    QStringList shownAddresses() const;

    bool m_shown = false;
    QPointer<const UnreadMail> m_unreadMail;
    Ui::EmailForm m_ui;
};
