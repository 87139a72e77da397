/*
 * Shared helpers for the mail tests: exchange() sends one raw request to a loopback port and
 * gathers the reply, get() wraps it for a plain GET, and init() clears the settings before each
 * test.
 */
#include "tst_mail.h"

#include "common/testsupport.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

// The servers under test run in this thread: wait in an event loop, never in a blocking call.
QByteArray MailTest::exchange(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    QByteArray reply;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { reply += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // Timeout ends the wait even if the server never closes; whatever arrived by then is returned.
    QTimer::singleShot(Timeout, &loop, &QEventLoop::quit);
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    loop.exec();
    // Bytes still buffered when the loop quits are appended to what readyRead gathered.
    return reply + socket.readAll();
}

QByteArray MailTest::get(quint16 port, const QByteArray& path)
{
    return exchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

void MailTest::init()
{
    TestEnvironment::clearSettings();
}

TAVLIN_TEST_MAIN(MailTest)

#include "moc_tst_mail.cpp"
