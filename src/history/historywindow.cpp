/*
 * Exported entry that shows or raises the history window, calling the hook only when none exists
 * yet.
 */
#include "history/historywindow.h"

#include "history/historyformimpl.h"
#include "widgets/windowopener.h"

extern "C" Q_DECL_EXPORT void tavlinOpenHistoryWindow(QWidget* parent, void (*beforeFirstShow)())
{
    if (!WindowOpener::instance<HistoryFormImpl>() && beforeFirstShow)
        beforeFirstShow();
    WindowOpener::open<HistoryFormImpl>(parent);
}
