#include "mail/emailformimpl.h"

#include "base/settings.h"
#include "mail/addemailformimpl.h"
#include "mail/mailaccounts.h"
#include "mail/newemailformimpl.h"
#include "mail/unreadmail.h"
#include "mail/webmail.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"
#include "widgets/listreturn.h"
#include "widgets/modal.h"

#include <QEvent>
#include <QMenu>
#include <QShortcut>
#include <QStyle>

EmailFormImpl::EmailFormImpl(QWidget*) : QDialog(nullptr)
{
    setObjectName(QStringLiteral("EmailFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(m_ui.mpAddButton, qOverload<>(&MyButton::clicked), this, &EmailFormImpl::addEmailAccount);
    connect(m_ui.mpOpenButton, qOverload<>(&MyButton::clicked), this,
            qOverload<>(&EmailFormImpl::openMailBox));
    connect(m_ui.mpNewButton, qOverload<>(&MyButton::clicked), this, &EmailFormImpl::newEmailAccount);
    connect(m_ui.mpEmailAccountList, &QListWidget::itemDoubleClicked, this,
            qOverload<QListWidgetItem*>(&EmailFormImpl::openMailBox));
    connect(m_ui.mpEmailAccountList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        showPopupMenu(m_ui.mpEmailAccountList->itemAt(pos),
                      m_ui.mpEmailAccountList->viewport()->mapToGlobal(pos));
    });
    openItemsOnReturn(m_ui.mpEmailAccountList);
    auto* remove = new QShortcut(QKeySequence::Delete, m_ui.mpEmailAccountList);
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &EmailFormImpl::removeEmailAccount);
    Frameless::setupWindow(this, QStringLiteral("email_fond.png"), true);
}

void EmailFormImpl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reload();
    QDialog::changeEvent(event);
}

void EmailFormImpl::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        reload();
    }
    QDialog::showEvent(event);
}

void EmailFormImpl::reload()
{
    const QStringList logins = MailAccounts::listed();
    QStringList addresses;
    for (const QString& login : logins)
        addresses << MailAccounts::address(login);
    // An unchanged list keeps its items: the click that activated the window may be the first
    // half of a double click on one of them.
    if (addresses == shownAddresses())
        return;
    m_ui.mpEmailAccountList->clear();
    // Each item keeps its login: an address is not always cut back into it at its first "@".
    for (const QString& login : logins)
        (new QListWidgetItem(MailAccounts::address(login), m_ui.mpEmailAccountList))
            ->setData(Qt::UserRole, login);
    markFailures();
}

void EmailFormImpl::setUnreadMail(const UnreadMail* unreadMail)
{
    if (m_unreadMail == unreadMail)
        return;
    m_unreadMail = unreadMail;
    connect(unreadMail, &UnreadMail::changed, this, &EmailFormImpl::markFailures);
    markFailures();
}

// A mailbox the checker could not count says why, so that silence is not taken for no mail.
void EmailFormImpl::markFailures()
{
    for (int row = 0; row < m_ui.mpEmailAccountList->count(); ++row) {
        QListWidgetItem* item = m_ui.mpEmailAccountList->item(row);
        const QString failure =
            m_unreadMail ? m_unreadMail->failureOf(item->data(Qt::UserRole).toString()) : QString();
        item->setIcon(failure.isEmpty() ? QIcon() : style()->standardIcon(QStyle::SP_MessageBoxWarning));
        item->setToolTip(failure.isEmpty() ? QString()
                                           : QStringLiteral("Dernière vérification : ") + failure);
    }
}

QStringList EmailFormImpl::shownAddresses() const
{
    QStringList addresses;
    for (int row = 0; row < m_ui.mpEmailAccountList->count(); ++row)
        addresses << m_ui.mpEmailAccountList->item(row)->text();
    return addresses;
}

void EmailFormImpl::addEmailAccount()
{
    AddEmailFormImpl dialog(this);
    Modal::exec(&dialog);
}

void EmailFormImpl::newEmailAccount()
{
    NewEmailFormImpl dialog(this);
    Modal::exec(&dialog);
}

void EmailFormImpl::openMailBox()
{
    const QList<QListWidgetItem*> selected = m_ui.mpEmailAccountList->selectedItems();
    if (!selected.isEmpty())
        openMailBox(selected.first());
}

void EmailFormImpl::openMailBox(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString login = item->data(Qt::UserRole).toString();
    Webmail::openByLogin(this, login);
}

void EmailFormImpl::showPopupMenu(QListWidgetItem* item, const QPoint& pos)
{
    if (!item)
        return;
    QMenu menu(this);
    menu.setStyleSheet(QStringLiteral("QMenu { background-image: url(:/skin/email_supprimer.png);"
                                      " background-repeat: no-repeat; }"));
    // The artwork is drawn for a menu exactly this size.
    menu.setFixedSize(125, 31);
    connect(menu.addAction(QStringLiteral("&Supprimer")), &QAction::triggered, this,
            &EmailFormImpl::removeEmailAccount);
    menu.exec(pos);
}

void EmailFormImpl::removeEmailAccount()
{
    QListWidgetItem* item = m_ui.mpEmailAccountList->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString login = item->data(Qt::UserRole).toString();
    if (!AlertFormImpl::ask(this, QStringLiteral("Supprimer la boîte %1 ?").arg(item->text())))
        return;
    // The list is read again rather than the item deleted: it may have followed the store
    // while the question was up.
    MailAccounts::remove(login);
    reload();
}

#include "moc_emailformimpl.cpp"
