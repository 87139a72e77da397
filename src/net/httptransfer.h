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
class QSslError;
class QSslSocket;
class QTimer;

// Asynchronous HTTP/1.1 GET transfers on the GUI thread, one queue per object.
// Route changes and requests are queued in call order; each request goes the route set
// before it. done() comes once, when the queue is drained or at the first failure (the
// rest of the queue is then dropped). An HTTP error status is not a failure: its body is
// delivered like any other, except a proxy's refusal of its credentials (its 407). Redirects are
// not followed here.
// TLS is verified against the system's authorities (and the hidden extra CA file's) and
// the name of the server asked for, never the proxy's.
class HttpTransfer : public QObject
{
    Q_OBJECT

public:
    using Header = QPair<QByteArray, QByteArray>;

    static constexpr int DefaultStallMs = 30000;
    static constexpr int DefaultDeadlineMs = 10 * 60 * 1000;
    static constexpr int DefaultHeaderDeadlineMs = 30000;
    static constexpr qint64 DefaultMaxBodySize = 16 * 1024 * 1024;

    explicit HttpTransfer(QObject* parent = nullptr);
    ~HttpTransfer() override;

    // How requests reach their server.
    struct Route
    {
        // Where the connection goes: the server itself, or the proxy.
        QString host;
        quint16 port = 80;
        bool viaProxy = false;
        // Asked of the proxy with CONNECT before anything else ("host:port"); empty: none.
        QByteArray tunnel;
        // TLS over the connection (or the tunnel), verified against this name; empty: plain.
        QString tlsName;
        // Sent to the proxy with each request, and with CONNECT; empty: none.
        QByteArray proxyAuthorization;

        bool operator==(const Route& other) const
        {
            return host == other.host && port == other.port && viaProxy == other.viaProxy &&
                   tunnel == other.tunnel && tlsName == other.tlsName &&
                   proxyAuthorization == other.proxyAuthorization;
        }
    };

    enum class Failure { None, ProxyAuthentication, Certificate, Other };

    void setHost(const QString& host, quint16 port = 80);
    void setRoute(const Route& route);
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
    // The connection (with its CONNECT and TLS handshake) and the headers of the reply must be
    // through within this long, however steadily bytes trickle in (default 30 seconds): only
    // the body may take the long deadline.
    void setHeaderDeadline(int ms);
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
        Route route;
    };
    QList<QueuedRequest> queuedRequests() const;

    // A request is queued or under way (until done() or abort()).
    bool busy() const { return m_busy; }

    // Why the last transfer failed, in French for the user.
    QString errorString() const { return m_errorString; }
    Failure failure() const { return m_failure; }
    // Of the last response received in full: its status and its Location header.
    int lastStatus() const { return m_lastStatus; }
    QByteArray lastLocation() const { return m_lastLocation; }
    // Of that response too: the body's length it announced (-1: none) and what came of it.
    qint64 lastContentLength() const { return m_lastContentLength; }
    qint64 lastBodySize() const { return m_lastBodySize; }

signals:
    // total is 0 while the length of the body is unknown.
    void dataReadProgress(int done, int total);
    // Queued, so a handler may delete this object safely.
    void done(bool error);

private:
    struct Op
    {
        bool isHost = false;
        Route route;
        QByteArray request;
        QPointer<QIODevice> to;
        // We opened `to`, so we close it when the request ends and the caller can empty it.
        bool openedHere = false;
    };

    void schedule();
    void runQueue();
    void startRequest();
    void openConnection();
    void onConnected();
    void startTls();
    void sendRequest();
    void onReadyRead();
    void readTunnelAnswer(const QByteArray& bytes);
    void onSslErrors(const QList<QSslError>& errors);
    void onSocketError();
    void onConnectionLost();
    void consume(const QByteArray& bytes);
    bool deliverBody();
    void requestFinished(bool trailingBytes);
    void keepResponse();
    void onHeaderDeadline();
    void fail(const QString& message, Failure failure = Failure::Other);
    QString proxyRefusal() const;
    bool refusedByProxy(int status) const;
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

    Route m_route;
    QSslSocket* m_socket = nullptr;
    Route m_socketRoute;
    // The connection is being set up: CONNECT answered, TLS handshake done.
    enum class Phase { Plain, Tunnel, Handshake, Ready } m_phase = Phase::Ready;
    std::unique_ptr<HttpParser> m_tunnelParser;
    QString m_certificateError;
    // The connection already carried a response, so a close before any reply byte means
    // the server dropped it while idle, not that it refused our request.
    bool m_socketReused = false;
    std::unique_ptr<HttpParser> m_parser;

    QTimer* m_stallTimer = nullptr;
    int m_stallMs = DefaultStallMs;
    QTimer* m_deadlineTimer = nullptr;
    int m_deadlineMs = DefaultDeadlineMs;
    QTimer* m_headerTimer = nullptr;
    int m_headerDeadlineMs = DefaultHeaderDeadlineMs;
    qint64 m_maxBody = DefaultMaxBodySize;
    QString m_errorString;
    Failure m_failure = Failure::None;
    int m_lastStatus = 0;
    QByteArray m_lastLocation;
    qint64 m_lastContentLength = -1;
    qint64 m_lastBodySize = 0;
};
