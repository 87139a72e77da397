/*
 * Runs a loopback HTTP server that answers every request with one chosen failure. It can reset the
 * connection partway through the body, say nothing, send bytes that are not HTTP, stream a chunked
 * body without end, or send a large or oversized fixed-length body. onReadyRead frames each
 * request at its blank line, and answer writes the headers. For a streamed body, answer also
 * records how much is left in m_streams. topUp runs again on every bytesWritten and keeps about
 * HighWater queued; when nothing is left it writes the tail and drops the record. The per-socket
 * buffers and stream records are dropped when the client disconnects.
 */
#include "faultserver.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

namespace {

// One block is 1024 × 1024 = 1048576 bytes, and at most that much is queued per write.
constexpr qint64 Block = 1024 * 1024;
// Enough queued to keep the loopback busy, little enough to stay small whatever the body.
constexpr qint64 HighWater = 4 * Block;

const QByteArray& filler()
{
    static const QByteArray block(Block, 'x');
    return block;
}

void reset(QTcpSocket* socket)
{
    // Zero linger turns the close into a reset.
    const linger hard{1, 0};
    setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket->abort();
}

} // namespace

QByteArray FaultServer::largeBody()
{
    // The body is "<!--" plus LargeSize − 7 filler bytes plus "-->", exactly LargeSize bytes, the
    // same bytes the LargeBody fault streams.
    return "<!--" + QByteArray(LargeSize - 7, 'x') + "-->";
}

FaultServer::FaultServer(Fault fault, QObject* parent)
    : QObject(parent), m_fault(fault), m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, and port() reads it back.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &FaultServer::onNewConnection);
}

quint16 FaultServer::port() const
{
    return m_server->serverPort();
}

void FaultServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Each socket is parented to the server object, so any still open is destroyed with it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { topUp(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            m_streams.remove(socket);
            socket->deleteLater();
        });
    }
}

// The requests are GETs without a body: a blank line ends each one.
void FaultServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& pending = m_pending[socket];
    pending += socket->readAll();
    // Only the headers are framed; bytes after the blank line stay in pending for the next
    // request.
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    pending.remove(0, end + 4);
    ++m_requests;
    answer(socket);
}

void FaultServer::answer(QTcpSocket* socket)
{
    switch (m_fault) {
    case Fault::ResetMidBody:
        // Content-Length promises 1000 bytes, but only 12 + 288 = 300 are sent before the reset.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1000\r\n\r\n" +
                      QByteArray("<html><body>") + QByteArray(288, 'x'));
        // Flushing first hands the partial body over before the reset closes the socket.
        socket->flush();
        reset(socket);
        return;
    case Fault::Stall:
        // The request is read but never answered, and the connection stays open.
        return;
    case Fault::Garbage: {
        // What a TLS server would say first, then text: nothing of it is a status line.
        static const char garbage[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 no HTTP here\r\n\r\n";
        socket->write(garbage, sizeof garbage - 1);
        return;
    }
    case Fault::EndlessBody:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n");
        // A left value of −1 never counts down, so this stream has no end and no tail.
        m_streams.insert(socket, {-1, true, {}});
        break;
    case Fault::LargeBody:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                      QByteArray::number(LargeSize) + "\r\n\r\n<!--");
        // The "<!--" already sent and the "-->" tail make up the 7 bytes not counted in left.
        m_streams.insert(socket, {LargeSize - 7, false, "-->"});
        break;
    case Fault::OversizedBody:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                      QByteArray::number(OversizedSize) + "\r\n\r\n");
        m_streams.insert(socket, {OversizedSize, false, {}});
        break;
    }
    topUp(socket);
}

void FaultServer::topUp(QTcpSocket* socket)
{
    const auto stream = m_streams.find(socket);
    if (stream == m_streams.end())
        return;
    // Writing stops once 4 MiB is queued, and the next bytesWritten calls topUp again.
    while (socket->bytesToWrite() < HighWater && stream->left != 0) {
        // For example, 2.5 MiB left is sent as 1 MiB, 1 MiB and then 0.5 MiB.
        const qint64 size = stream->left < 0 ? Block : qMin(stream->left, Block);
        const QByteArray piece = filler().left(size);
        if (stream->chunked)
            socket->write(QByteArray::number(size, 16) + "\r\n" + piece + "\r\n");
        else
            socket->write(piece);
        if (stream->left > 0)
            stream->left -= size;
    }
    // The tail is written once and the record erased, so later bytesWritten signals return at
    // once.
    if (stream->left == 0) {
        socket->write(stream->tail);
        m_streams.erase(stream);
    }
}

#include "moc_faultserver.cpp"
