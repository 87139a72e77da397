#pragma once

class QAbstractSocket;

// A connection that died without a word (a laptop asleep, a network gone) is found within
// KeepAliveIdleS + KeepAliveCount * KeepAliveIntervalS seconds instead of at the next reply
// awaited, which IDLE may wait for half an hour.
namespace KeepAlive {

constexpr int IdleS = 60;
constexpr int IntervalS = 10;
constexpr int Count = 3;

// On a connected socket.
void enable(QAbstractSocket& socket);

} // namespace KeepAlive
