#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <optional>

class QTcpSocket;

// Times TCP connections to the server the rate test reaches: a few in a row at rest, then one
// at each tick while the download loads the line. A connection refused or not made in time
// leaves that phase without a figure.
class LatencyProbe : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    LatencyProbe(const QString& host, quint16 port, Clock clock, QObject* parent = nullptr);
    ~LatencyProbe() override;

    // `count` connections one after the other; restDone() once they are over.
    void measureAtRest(int count);
    // One connection now, then one every `intervalMs` while the previous one is over.
    void startUnderLoad(int intervalMs);
    // No new connection; underLoadDone() once the one under way, if any, is over.
    void stopUnderLoad();

    // Whether a connection of the phase under way, or of the last one, failed.
    bool failed() const { return m_phase == Phase::Rest ? m_restFailed : m_loadFailed; }

    std::optional<qint64> atRestMs() const;
    std::optional<qint64> underLoadMs() const;

signals:
    void restDone();
    void underLoadDone();

private:
    enum class Phase { Idle, Rest, Load, Stopping };
    void connectOnce();
    void finished(bool connected);

    QString m_host;
    quint16 m_port;
    Clock m_clock;
    Phase m_phase = Phase::Idle;
    int m_restLeft = 0;
    bool m_restFailed = false;
    bool m_loadFailed = false;
    QVector<qint64> m_rest;
    QVector<qint64> m_load;
    QTcpSocket* m_socket = nullptr;
    qint64 m_started = 0;
    QTimer m_tick;
    QTimer m_giveUp;
};
