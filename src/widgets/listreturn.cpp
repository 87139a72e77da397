/*
 * Makes Return or Enter on a list act as a double click on its current item. A filter owned by the
 * list catches the key press and emits the list's own itemDoubleClicked, so slots already
 * connected to double clicks open the item.
 */
#include "widgets/listreturn.h"

#include <QKeyEvent>
#include <QListWidget>

namespace {

class ReturnOpensItem : public QObject
{
public:
    explicit ReturnOpensItem(QListWidget* list) : QObject(list), m_list(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        QListWidgetItem* item = m_list->currentItem();
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !item)
            return false;
        emit m_list->itemDoubleClicked(item);
        // Returning true consumes the key, so the list's own Return handling does not run as well.
        return true;
    }

private:
    QListWidget* m_list;
};

} // namespace

void openItemsOnReturn(QListWidget* list)
{
    list->installEventFilter(new ReturnOpensItem(list));
}
