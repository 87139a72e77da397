#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// Writes to a socket at a steady rate: bytes leave as the clock allows, from the first to the
// last, so a client timing a download sees the set speed. Responses queued while one is still
// going out follow it on the same clock.
class PacedWriter : public QObject
{
    Q_OBJECT

public:
    // Lives as the socket's child.
    PacedWriter(QTcpSocket* socket, qint64 bytesPerSecond);

    void write(const QByteArray& bytes, bool closeWhenDone);
    bool idle() const { return m_offset == m_pending.size(); }

private:
    void tick();

    QTcpSocket* m_socket;
    qint64 m_rate;
    QByteArray m_pending;
    qsizetype m_offset = 0;
    // Bytes written since the clock started; the clock restarts whenever the writer was idle.
    qint64 m_sent = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
    bool m_close = false;
};
