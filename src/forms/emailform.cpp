/*
 * The mail-account list dialog. Buttons, double clicks, the context menu and Return on an item all
 * lead to virtual slots, and those slots only log a warning. An event filter on the list turns
 * Return or Enter into a double click on the current item, so the keyboard takes the same path as
 * the mouse.
 */
#include "forms/emailform.h"

#include <QKeyEvent>

EmailForm::EmailForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EmailFormImpl"));
    setupUi(this);
    languageChange();
    connect(mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(mpAddButton, qOverload<>(&MyButton::clicked), this, &EmailForm::addEmailAccount);
    // openMailBox has two overloads; qOverload<> picks the one without an argument for the button.
    connect(mpOpenButton, qOverload<>(&MyButton::clicked), this, qOverload<>(&EmailForm::openMailBox));
    connect(mpNewButton, qOverload<>(&MyButton::clicked), this, &EmailForm::newEmailAccount);
    connect(mpEmailAccountList, &QListWidget::itemDoubleClicked, this,
            qOverload<QListWidgetItem*>(&EmailForm::openMailBox));
    // The request's position is in viewport coordinates, so it is mapped to the global screen
    // position. itemAt gives null over an empty area, and that null is passed on as is.
    connect(mpEmailAccountList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        showPopupMenu(mpEmailAccountList->itemAt(pos), mpEmailAccountList->viewport()->mapToGlobal(pos));
    });
    // The filter sits on the list itself, which receives its key presses.
    mpEmailAccountList->installEventFilter(this);
}

// Return on an item acts as a double click on it.
bool EmailForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mpEmailAccountList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QListWidgetItem* item = mpEmailAccountList->currentItem();
        // Without a current item, Return falls through to normal handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item) {
            // Emitting the list's own signal runs every slot connected to a double click, not just
            // openMailBox.
            emit mpEmailAccountList->itemDoubleClicked(item);
            // Returning true consumes the key, so the list and the dialog's default button never
            // see it.
            return true;
        }
    }
    // Every other event and object goes through the base class filter.
    return QDialog::eventFilter(watched, event);
}

void EmailForm::languageChange()
{
    retranslateUi(this);
}

void EmailForm::addEmailAccount()
{
    qWarning("EmailForm::addEmailAccount(): Not implemented yet");
}

void EmailForm::removeEmailAccount()
{
    qWarning("EmailForm::removeEmailAccount(): Not implemented yet");
}

void EmailForm::openMailBox()
{
    qWarning("EmailForm::openMailBox(): Not implemented yet");
}

// Takes the item from a double click or from Return, which the event filter turns into a double
// click.
void EmailForm::openMailBox(QListWidgetItem*)
{
    qWarning("EmailForm::openMailBox(QListBoxItem*): Not implemented yet");
}

void EmailForm::showPopupMenu(QListWidgetItem*, const QPoint&)
{
    qWarning("EmailForm::showPopupMenu(QListBoxItem*,const QPoint&): Not implemented yet");
}

void EmailForm::newEmailAccount()
{
    qWarning("EmailForm::newEmailAccount(): Not implemented yet");
}

#include "moc_emailform.cpp"
