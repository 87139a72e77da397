#pragma once

class QWidget;

// The history window is a module of its own, so that the chart library and the OpenGL stack
// behind it load when the window first opens instead of at every start. This is the one
// function the program looks up in the module; tests link the window in and call it directly.
extern "C" {
// Shows the history window, or raises it; `beforeFirstShow` runs first when none is open.
void tavlinOpenHistoryWindow(QWidget* parent, void (*beforeFirstShow)());
}

inline constexpr char HistoryWindowModule[] = "tavlin-history.so";
inline constexpr char HistoryWindowEntry[] = "tavlinOpenHistoryWindow";
