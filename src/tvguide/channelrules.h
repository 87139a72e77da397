#pragma once

#include <QString>

// How the remote's keys turn into a channel and a time slot, apart from any window.
namespace ChannelRules {

constexpr int MaxChannel = 999;
constexpr int SlotCount = 6;

struct Channel
{
    QString text; // as the label shows it
    int number = 0;
};

// A digit key: appended to the shown text, which keeps its last three digits at most
// ("007" is channel 7).
Channel typeDigit(const QString& shown, int digit);

// The left (-1) and right (+1) keys: wraps 999 <-> 1 and shows three digits.
Channel step(int channel, int direction);

// "00-04h" ... "20-24h" for slots 1 to 6; empty otherwise.
QString slotText(int slot);

// What OK asks the TV-guide server for.
QString programPath(int channel, int slot);

} // namespace ChannelRules
