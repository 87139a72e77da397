/*
 * Times how long TCP connections to one host and port take to open, never more than one at a time.
 * measureAtRest chains back-to-back connections and emits restDone. startUnderLoad opens one
 * connection at each tick when none is pending, and stopUnderLoad waits for the pending one before
 * emitting underLoadDone. Each connection goes through connectOnce and ends in finished, which
 * records the injected clock's elapsed time or marks the phase failed. m_phase decides what
 * finished does next, and each phase's figure is the median of its samples.
 */
#include "ratetest/latencyprobe.h"

#include "ratetest/ratefigures.h"

#include <QTcpSocket>

namespace {
// A connection not made by then says the server is out of reach, not slow.
const int ConnectTimeoutMs = 3000;
} // namespace

LatencyProbe::LatencyProbe(const QString& host, quint16 port, Clock clock, QObject* parent)
    : QObject(parent), m_host(host), m_port(port), m_clock(std::move(clock))
{
    // A tick while a connection is still pending is skipped, so connections never overlap and each
    // sample times a single one.
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (!m_socket)
            connectOnce();
    });
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(ConnectTimeoutMs);
    // Fires only when the pending connection has neither connected nor errored within
    // ConnectTimeoutMs, and counts as a failure.
    connect(&m_giveUp, &QTimer::timeout, this, [this] { finished(false); });
}

LatencyProbe::~LatencyProbe()
{
    // Before the members go: a socket dying with its parent must not call back into them.
    if (m_socket) {
        m_socket->disconnect(this);
        delete m_socket;
    }
}

void LatencyProbe::measureAtRest(int count)
{
    m_rest.clear();
    m_restFailed = false;
    m_restLeft = count;
    m_phase = Phase::Rest;
    connectOnce();
}

void LatencyProbe::startUnderLoad(int intervalMs)
{
    m_load.clear();
    m_loadFailed = false;
    m_phase = Phase::Load;
    m_tick.start(intervalMs);
    if (!m_socket)
        connectOnce();
}

void LatencyProbe::stopUnderLoad()
{
    m_tick.stop();
    if (m_phase != Phase::Load)
        return;
    m_phase = Phase::Stopping;
    // With no connection pending there is nothing to wait for, so underLoadDone comes at once;
    // otherwise finished emits it when the pending one ends.
    if (!m_socket) {
        m_phase = Phase::Idle;
        emit underLoadDone();
    }
}

std::optional<qint64> LatencyProbe::atRestMs() const
{
    // Empty when any rest connection failed, and also when none was recorded.
    return m_restFailed ? std::nullopt : RateFigures::median(m_rest);
}

std::optional<qint64> LatencyProbe::underLoadMs() const
{
    return m_loadFailed ? std::nullopt : RateFigures::median(m_load);
}

void LatencyProbe::connectOnce()
{
    m_socket = new QTcpSocket(this);
    QTcpSocket* socket = m_socket;
    // The captured pointer lets the handlers ignore a late signal from a socket that finished has
    // already let go.
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        if (socket == m_socket)
            finished(true);
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        if (socket == m_socket)
            finished(false);
    });
    m_started = m_clock();
    m_giveUp.start();
    socket->connectToHost(m_host, m_port);
}

void LatencyProbe::finished(bool connected)
{
    m_giveUp.stop();
    const qint64 elapsed = m_clock() - m_started;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    // Disconnecting before abort keeps the abort from re-entering finished through errorOccurred.
    // deleteLater is used because this may run inside one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (m_phase == Phase::Rest) {
        if (connected)
            m_rest.append(elapsed);
        else
            m_restFailed = true;
        // One failure ends the rest phase early: the remaining connections are not made.
        if (--m_restLeft > 0 && !m_restFailed) {
            connectOnce();
            return;
        }
        m_phase = Phase::Idle;
        emit restDone();
        return;
    }
    // Load and Stopping both record here; under Load a failure is kept, but ticks go on
    // connecting.
    if (connected)
        m_load.append(elapsed);
    else
        m_loadFailed = true;
    if (m_phase == Phase::Stopping) {
        m_phase = Phase::Idle;
        emit underLoadDone();
    }
}

#include "moc_latencyprobe.cpp"
