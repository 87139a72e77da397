#pragma once

#include <QPointer>
#include <QWidget>

// At most one window of each kind: the first request creates it, later ones raise it.
// QPointer clears itself when the window is destroyed, so closing a delete-on-close
// window lets the next request build a fresh one.
namespace WindowOpener {

template <class W> QPointer<W>& instance()
{
    static QPointer<W> window;
    return window;
}

template <class W> W* open(QWidget* parent)
{
    QPointer<W>& window = instance<W>();
    if (!window)
        window = new W(parent);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace WindowOpener
