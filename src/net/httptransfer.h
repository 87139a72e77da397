#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QString>

#include <memory>

class HttpParser;
class QIODevice;
class QTcpSocket;
class QTimer;

// Asynchronous HTTP/1.1 GET transfers on the GUI thread, one queue per object.
// Host changes and requests are queued in call order; each request goes to the host set
// before it. done() comes once, when the queue is drained or at the first failure (the
// rest of the queue is then dropped). An HTTP error status is not a failure: its body is
// delivered like any other. Redirects are not followed.
class HttpTransfer : public QObject
{
    Q_OBJECT

public:
    using Header = QPair<QByteArray, QByteArray>;

    static constexpr int DefaultStallMs = 30000;
    static constexpr int DefaultDeadlineMs = 10 * 60 * 1000;
    static constexpr qint64 DefaultMaxBodySize = 16 * 1024 * 1024;

    explicit HttpTransfer(QObject* parent = nullptr);
    ~HttpTransfer() override;

    void setHost(const QString& host, quint16 port = 80);
    // Writes exactly "GET <target> HTTP/1.1", the given headers in order, and a blank line.
    // The body goes into `to`, opened for appending when it is closed and closed again when the
    // request ends (so a QBuffer can be emptied before the next one); null discards it.
    void get(const QString& target, const QList<Header>& headers, QIODevice* to);

    // Drops the current transfer and the queue; done() is not emitted for them, since the
    // usual caller is an owner on its way out.
    void abort();

    // A transfer that receives nothing for this long fails (default 30 seconds).
    void setStallTimeout(int ms);
    int stallTimeout() const { return m_stallMs; }
    // A request not answered in full within this long fails, however steadily bytes trickle
    // in (default 10 minutes: room for the rate test's 4 MB on a slow line).
    void setDeadline(int ms);
    // A body larger than this fails instead of being kept (default 16 MB).
    void setMaxBodySize(qint64 bytes);
    qint64 maxBodySize() const { return m_maxBody; }

    // Requests not sent yet, with the host and port each will go to; lets a caller check
    // what a helper queued without a server on that host.
    struct QueuedRequest
    {
        QString host;
        quint16 port = 80;
        QByteArray bytes;
    };
    QList<QueuedRequest> queuedRequests() const;

    // A request is queued or under way (until done() or abort()).
    bool busy() const { return m_busy; }

    // Why the last transfer failed, in French for the user.
    QString errorString() const { return m_errorString; }

signals:
    // total is 0 while the length of the body is unknown.
    void dataReadProgress(int done, int total);
    // Queued, so a handler may delete this object safely.
    void done(bool error);

private:
    struct Op
    {
        bool isHost = false;
        QString host;
        quint16 port = 80;
        QByteArray request;
        QPointer<QIODevice> to;
        // We opened `to`, so we close it when the request ends and the caller can empty it.
        bool openedHere = false;
    };

    void schedule();
    void runQueue();
    void startRequest();
    void openConnection();
    void sendRequest();
    void onReadyRead();
    void onSocketError();
    void onConnectionLost();
    void consume(const QByteArray& bytes);
    bool deliverBody();
    void requestFinished(bool trailingBytes);
    void fail(const QString& message);
    void finishQueue(bool error);
    void dropSocket();
    void releaseTarget();
    bool connectionUsable() const;

    QQueue<Op> m_queue;
    Op m_current;
    bool m_busy = false;
    bool m_inFlight = false;
    bool m_gotBytes = false;
    bool m_retried = false;
    qint64 m_bodyDone = 0;
    // Bumped by abort(), so callbacks already queued for the dropped work do nothing.
    quint64 m_generation = 0;

    QString m_host;
    quint16 m_port = 80;
    QTcpSocket* m_socket = nullptr;
    QString m_socketHost;
    quint16 m_socketPort = 0;
    // The connection already carried a response, so a close before any reply byte means
    // the server dropped it while idle, not that it refused our request.
    bool m_socketReused = false;
    std::unique_ptr<HttpParser> m_parser;

    QTimer* m_stallTimer = nullptr;
    int m_stallMs = DefaultStallMs;
    QTimer* m_deadlineTimer = nullptr;
    int m_deadlineMs = DefaultDeadlineMs;
    qint64 m_maxBody = DefaultMaxBodySize;
    QString m_errorString;
};
