#pragma once

#include <QObject>

// Tells the mail watch when the computer goes to sleep and when it is back, or when the network
// came back: a connection kept open across sleep may be dead without a word, and waiting for the
// next pass or the next IDLE renewal would leave the counts wrong for minutes. Sleep comes from
// logind on the system bus, which waits for us (a delay inhibitor) while the connections close;
// without a system bus or logind only the network is followed.
class SleepWatcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SleepWatcher() override;

    void start();
    bool holdsInhibitor() const { return m_inhibitor >= 0; }

signals:
    // Before sleep: the receivers close their connections before returning.
    void sleeping();
    // After resume, or when the network is reachable again.
    void awake();

private slots:
    void onPrepareForSleep(bool before);

private:
    void inhibit();
    void release();

    int m_inhibitor = -1;      // held while awake, so that sleep waits for sleeping()
    bool m_inhibiting = false; // an Inhibit call under way
    bool m_asleep = false;
    bool m_online = true;
    bool m_started = false;
};
