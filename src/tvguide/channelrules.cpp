/*
 * Pure functions that turn remote-control keys into a channel, a time-slot label and the guide
 * server's request path.
 */
#include "tvguide/channelrules.h"

namespace ChannelRules {

Channel typeDigit(const QString& shown, int digit)
{
    // Three or more characters keep their last two, so "007" then 5 gives "075", channel 75.
    const QString kept = shown.size() >= 3 ? shown.right(2) : shown;
    Channel channel;
    channel.text = kept + QString::number(digit);
    channel.number = channel.text.toInt();
    return channel;
}

Channel step(int channel, int direction)
{
    int number = channel + direction;
    // Stepping left from 0 gives -1; both it and 0 wrap to 999.
    if (number == 0 || number == -1)
        number = MaxChannel;
    else if (number == MaxChannel + 1)
        number = 1;
    return {QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')), number};
}

QString slotText(int slot)
{
    if (slot < 1 || slot > SlotCount)
        return {};
    const int from = (slot - 1) * 4;
    return QStringLiteral("%1-%2h").arg(from, 2, 10, QLatin1Char('0')).arg(from + 4, 2, 10, QLatin1Char('0'));
}

QString programPath(int channel, int slot)
{
    return QStringLiteral("/tv.php?chaine=") + QString::number(channel) + QStringLiteral("&heure=") +
           QString::number(slot);
}

} // namespace ChannelRules
