/*
 * Works out a reading order for a window's keyboard-reachable widgets and applies it to Tab, to
 * first focus and to arrow keys. collect gathers the widgets that take Tab focus and have no
 * proxy. inRows sorts them into visual rows, and gathered pulls each keepTogether group up to its
 * first member. readingOrder does this separately for shown and hidden widgets. orderTabs chains
 * setTabOrder along that order, focusFirstField focuses its first visible, enabled widget that is
 * not a button, and moveWithArrows installs a filter that moves focus to the nearest listed widget
 * in an arrow's direction.
 */
#include "widgets/keyboard.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

// Geometry in the window's coordinates, so widgets inside different containers can be compared.
QRect rectIn(const QWidget* window, const QWidget* widget)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

bool reachedByTab(const QWidget* widget)
{
    // A widget with a focus proxy hands its focus on, so it is not ordered itself.
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// The descendants in `parent`'s own window (not in dialogs it owns), the parts of a reached
// widget (a combo box's editor, a view's viewport) left to that widget.
void collect(QWidget* parent, QList<QWidget*>& found)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (reachedByTab(widget))
            found.append(widget);
        else
            collect(widget, found);
    }
}

class ArrowMoves : public QObject
{
public:
    ArrowMoves(const QList<QWidget*>& widgets, QObject* parent) : QObject(parent)
    {
        for (QWidget* widget : widgets) {
            // Held as QPointer, so a widget destroyed later is skipped in nearest instead of being
            // used.
            m_widgets.append(widget);
            widget->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // With any modifier but the keypad's, the arrow goes to the widget itself, e.g.
        // Shift+Left.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        QPoint way;
        switch (key->key()) {
        case Qt::Key_Left:
            way = {-1, 0};
            break;
        case Qt::Key_Right:
            way = {1, 0};
            break;
        case Qt::Key_Up:
            way = {0, -1};
            break;
        case Qt::Key_Down:
            way = {0, 1};
            break;
        default:
            return false;
        }
        if (QWidget* next = nearest(static_cast<QWidget*>(watched), way))
            next->setFocus(Qt::TabFocusReason);
        // Consumed even when no widget lies that way, so a listed widget never acts on a plain
        // arrow itself.
        return true;
    }

private:
    // The closest widget whose middle lies beyond `from`'s middle that way, straying sideways
    // counting double.
    QWidget* nearest(QWidget* from, QPoint way) const
    {
        QWidget* window = from->window();
        const QPoint origin = rectIn(window, from).center();
        QWidget* best = nullptr;
        int bestScore = std::numeric_limits<int>::max();
        for (const QPointer<QWidget>& candidate : m_widgets) {
            if (!candidate || candidate == from || !candidate->isVisibleTo(window) || !candidate->isEnabled())
                continue;
            const QPoint d = rectIn(window, candidate).center() - origin;
            // along is the distance in the arrow's direction, across the sideways offset; Right
            // with d = (100, 30) gives along 100, across 30, score 160.
            const int along = d.x() * way.x() + d.y() * way.y();
            const int across = std::abs(d.x() * way.y()) + std::abs(d.y() * way.x());
            // Skips what lies behind or level, or strays more than twice as far sideways as ahead:
            // d = (20, 50) under Right gives along 20 < 25.
            if (along <= 0 || along < across / 2)
                continue;
            if (const int score = along + 2 * across; score < bestScore) {
                bestScore = score;
                best = candidate;
            }
        }
        return best;
    }

    QList<QPointer<QWidget>> m_widgets;
};

} // namespace

namespace Keyboard {

// Dynamic property holding a group's label; widgets with equal values form one group.
constexpr char GroupProperty[] = "tavlinKeyboardGroup";

// Each group moved up to its first member, its members in the order they came.
static QList<QWidget*> gathered(const QList<QWidget*>& ordered)
{
    QList<QWidget*> result;
    for (QWidget* widget : ordered) {
        // Members already placed with their group's first member are skipped when met again.
        if (result.contains(widget))
            continue;
        const QVariant group = widget->property(GroupProperty);
        if (!group.isValid()) {
            result.append(widget);
            continue;
        }
        for (QWidget* member : ordered)
            if (member->property(GroupProperty) == group)
                result.append(member);
    }
    return result;
}

// Rows from top to bottom, each from left to right: a widget whose middle lies within the
// height of a row's first widget joins that row.
static QList<QWidget*> inRows(QWidget* window, QList<QWidget*> widgets)
{
    // Stable, so widgets with the same top keep collect's order into the row sort.
    std::stable_sort(widgets.begin(), widgets.end(), [window](QWidget* a, QWidget* b) {
        return rectIn(window, a).top() < rectIn(window, b).top();
    });
    QList<QWidget*> ordered;
    for (qsizetype rowStart = 0; rowStart < widgets.size();) {
        const QRect first = rectIn(window, widgets[rowStart]);
        qsizetype rowEnd = rowStart + 1;
        // Rows are judged against their first widget only: if it spans y 10 to 30, a widget
        // centred at y 30 joins and one centred at 31 starts the next row.
        while (rowEnd < widgets.size() && rectIn(window, widgets[rowEnd]).center().y() <= first.bottom())
            ++rowEnd;
        QList<QWidget*> row = widgets.mid(rowStart, rowEnd - rowStart);
        std::stable_sort(row.begin(), row.end(), [window](QWidget* a, QWidget* b) {
            return rectIn(window, a).left() < rectIn(window, b).left();
        });
        ordered += row;
        rowStart = rowEnd;
    }
    return ordered;
}

QList<QWidget*> readingOrder(QWidget* window)
{
    QList<QWidget*> widgets;
    collect(window, widgets);
    // Hidden widgets (another page, a field shown later) must not draw rows across the ones in
    // view: they follow, in an order of their own.
    QList<QWidget*> shown, hidden;
    for (QWidget* widget : widgets)
        (widget->isVisibleTo(window) ? shown : hidden).append(widget);
    return gathered(inRows(window, shown)) + gathered(inRows(window, hidden));
}

void keepTogether(const QList<QWidget*>& widgets)
{
    if (widgets.isEmpty())
        return;
    // The first widget's pointer labels the group, so calls with different first widgets make
    // different groups, and a later call relabels its widgets.
    const QVariant group = QVariant::fromValue(static_cast<QObject*>(widgets.first()));
    for (QWidget* widget : widgets)
        widget->setProperty(GroupProperty, group);
}

void orderTabs(QWidget* window)
{
    const QList<QWidget*> order = readingOrder(window);
    // Each widget is chained after the one before it, so the focus chain follows the whole order;
    // fewer than two widgets change nothing.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void focusFirstField(QWidget* window)
{
    // A focus widget already chosen, such as the question dialog's Non button, is kept.
    if (window->focusWidget())
        return;
    for (QWidget* widget : readingOrder(window)) {
        if (!widget->isVisibleTo(window) || !widget->isEnabled())
            continue;
        // Buttons are passed over so that the first field, not an action, gets the keyboard;
        // MyButton is checked by class name on its own, without needing to be a QAbstractButton.
        if (widget->inherits("MyButton") || qobject_cast<QAbstractButton*>(widget))
            continue;
        widget->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
}

void moveWithArrows(const QList<QWidget*>& widgets)
{
    // The filter is a child of the first widget's window, so it goes with that window; an empty
    // list installs nothing.
    if (!widgets.isEmpty())
        new ArrowMoves(widgets, widgets.first()->window());
}

} // namespace Keyboard
