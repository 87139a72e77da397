#pragma once

#include <QList>

class QWidget;

// Keyboard use of the skinned windows, whose widgets sit where the skin's picture wants them
// rather than in layouts, so that the creation order says nothing about where they are.
namespace Keyboard {

// The widgets Tab reaches in `window`, in reading order: rows from top to bottom (a widget whose
// middle lies within a row's first widget joins that row), each from left to right.
QList<QWidget*> readingOrder(QWidget* window);

// Keeps `widgets` together in the reading order, at the place of the first of them: a service's
// switch and the fields it governs, in a grid read by rows.
void keepTogether(const QList<QWidget*>& widgets);

// Chains the Tab order of `window` in reading order.
void orderTabs(QWidget* window);

// Gives the focus to the first field of `window` in reading order (not to a button: typing
// starts where it can go), unless the window has a focused widget already.
void focusFirstField(QWidget* window);

// Arrow keys pressed on any of `widgets` move the focus to the nearest of them that way.
void moveWithArrows(const QList<QWidget*>& widgets);

} // namespace Keyboard
