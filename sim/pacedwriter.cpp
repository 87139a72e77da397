/*
 * Paces writes to one socket with a timer. write queues bytes and, if nothing was pending,
 * restarts the clock and the timer. Each tick sends as many queued bytes as the elapsed time
 * allows at the set rate. Once everything is out, it stops the timer and closes the socket if any
 * write asked for that.
 */
#include "pacedwriter.h"

#include <QTcpSocket>

#include <algorithm>

namespace {
// Short enough that even 100 Mbit/s goes out in chunks of a few tens of Ko.
const int TickMs = 2;
} // namespace

PacedWriter::PacedWriter(QTcpSocket* socket, qint64 bytesPerSecond)
    : QObject(socket), m_socket(socket), m_rate(std::max<qint64>(bytesPerSecond, 1))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &PacedWriter::tick);
}

void PacedWriter::write(const QByteArray& bytes, bool closeWhenDone)
{
    if (idle()) {
        m_pending.clear();
        m_offset = 0;
        m_sent = 0;
        m_clock.start();
        m_timer.start();
    }
    m_pending += bytes;
    m_close = m_close || closeWhenDone;
}

void PacedWriter::tick()
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        m_timer.stop();
        return;
    }
    // Bytes due since the clock started, minus those already sent. At 100000 bytes per second
    // after 2 ms, 100000 * 2000 / 1000000 gives 200 due.
    const qint64 due = m_rate * (m_clock.nsecsElapsed() / 1000) / 1000000 - m_sent;
    const qint64 count = std::min<qint64>(due, m_pending.size() - m_offset);
    if (count > 0) {
        m_socket->write(m_pending.constData() + m_offset, count);
        m_offset += count;
        m_sent += count;
    }
    if (!idle())
        return;
    m_timer.stop();
    if (m_close)
        m_socket->disconnectFromHost();
}

#include "moc_pacedwriter.cpp"
