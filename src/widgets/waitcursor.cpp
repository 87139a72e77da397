/*
 * Counts this guard's own override-cursor pushes, so that pop and the destructor undo exactly
 * those and no others.
 */
#include "widgets/waitcursor.h"

#include <QApplication>

WaitCursor::~WaitCursor()
{
    while (m_pushed > 0)
        pop();
}

void WaitCursor::push()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_pushed;
}

void WaitCursor::pop()
{
    if (m_pushed == 0)
        return;
    --m_pushed;
    QApplication::restoreOverrideCursor();
}
