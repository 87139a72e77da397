#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// A web server on 127.0.0.1, spoken to as the program's proxy, that answers every request with
// the same fault. Bodies are streamed as the client reads them, so that even an endless one
// costs this side no more than a few blocks.
class FaultServer : public QObject
{
    Q_OBJECT
public:
    enum class Fault {
        ResetMidBody,  // part of a Content-Length body, then a reset
        Stall,         // reads the request, never answers
        Garbage,       // bytes that are no HTTP, connection left open
        EndlessBody,   // a chunked body that never ends
        LargeBody,     // a 10 MB body with its length announced: an HTML comment
        OversizedBody, // a 17 MB body with its length announced
    };

    static constexpr qint64 LargeSize = 10 * 1024 * 1024;
    static constexpr qint64 OversizedSize = 17 * 1024 * 1024;
    // The whole body LargeBody sends, for comparing what came out of it.
    static QByteArray largeBody();

    explicit FaultServer(Fault fault, QObject* parent = nullptr);

    quint16 port() const;
    int requests() const { return m_requests; }

private:
    struct Stream
    {
        qint64 left = 0; // body bytes still to send; -1: endless
        bool chunked = false;
        QByteArray tail; // sent once the body is out
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket);
    void topUp(QTcpSocket* socket);

    Fault m_fault;
    QTcpServer* m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QHash<QTcpSocket*, Stream> m_streams;
    int m_requests = 0;
};
