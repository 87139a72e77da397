/*
 * Declares the mail-account dialog: the generated widgets as members, overridable virtual slots,
 * and the key filter on the account list.
 */
#pragma once

#include "ui_emailform.h"

#include <QDialog>

class QListWidgetItem;

class EmailForm : public QDialog, public Ui::EmailForm
{
    Q_OBJECT
public:
    explicit EmailForm(QWidget* parent = nullptr);

public slots:
    virtual void addEmailAccount();
    virtual void removeEmailAccount();
    virtual void openMailBox();
    virtual void openMailBox(QListWidgetItem* item);
    virtual void showPopupMenu(QListWidgetItem* item, const QPoint& pos);
    virtual void newEmailAccount();

protected:
    /* Watches the account list for Return and Enter; every other event goes on to the base class. */
    bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
    virtual void languageChange();
};
