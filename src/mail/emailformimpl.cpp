#include "mail/emailformimpl.h"

#include "base/settings.h"
#include "mail/addemailformimpl.h"
#include "mail/mailaccounts.h"
#include "mail/newemailformimpl.h"
#include "mail/webmail.h"
#include "widgets/frameless.h"
#include "widgets/modal.h"

#include <QEvent>
#include <QMenu>

EmailFormImpl::EmailFormImpl(QWidget*) : EmailForm(nullptr)
{
    Frameless::setupWindow(this, QStringLiteral("email_fond.png"), true);
    mpQuitButton->setPixmap(QStringLiteral("email_quitter.png"));
    mpAddButton->setPixmap(QStringLiteral("email_ajouter.png"));
    mpOpenButton->setPixmap(QStringLiteral("email_consulter.png"));
    mpNewButton->setPixmap(QStringLiteral("email_nouveau.png"));
}

void EmailFormImpl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reload();
    EmailForm::changeEvent(event);
}

void EmailFormImpl::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        reload();
    }
    EmailForm::showEvent(event);
}

void EmailFormImpl::reload()
{
    QStringList addresses;
    for (const QString& login : MailAccounts::logins()) {
        m_passwords.insert(login, MailAccounts::password(login));
        addresses << MailAccounts::address(login);
    }
    // An unchanged list keeps its items: the click that activated the window may be the first
    // half of a double click on one of them.
    if (addresses == shownAddresses())
        return;
    mpEmailAccountList->clear();
    mpEmailAccountList->addItems(addresses);
}

QStringList EmailFormImpl::shownAddresses() const
{
    QStringList addresses;
    for (int row = 0; row < mpEmailAccountList->count(); ++row)
        addresses << mpEmailAccountList->item(row)->text();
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
    const QList<QListWidgetItem*> selected = mpEmailAccountList->selectedItems();
    if (!selected.isEmpty())
        openMailBox(selected.first());
}

void EmailFormImpl::openMailBox(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString login = MailAccounts::loginOf(item->text());
    Webmail::open(this, login, m_passwords.value(login));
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
    QListWidgetItem* item = mpEmailAccountList->currentItem();
    if (!item)
        return;
    const QString login = MailAccounts::loginOf(item->text());
    m_passwords.remove(login);
    delete item;
    MailAccounts::remove(login);
}

#include "moc_emailformimpl.cpp"
