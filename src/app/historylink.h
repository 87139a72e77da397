#pragma once

class FeaturesFormImpl;
class MainFormImpl;
class QWidget;
class RateFormImpl;

// The line and rate windows know nothing of the history: their readings reach the store here.
namespace HistoryLink {

void followLineWindow(FeaturesFormImpl* window, MainFormImpl* mainWindow);
void followRateWindow(RateFormImpl* window);

// Takes in the line archives the first time, then opens the history window.
void openHistory(QWidget* parent);

} // namespace HistoryLink
