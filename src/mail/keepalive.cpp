#include "mail/keepalive.h"

#include <QAbstractSocket>
#include <QVariant>

#include <utility>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

void KeepAlive::enable(QAbstractSocket& socket)
{
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, QVariant(1));
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0)
        return;
    const int fd = int(descriptor);
    for (const auto& [option, value] : {std::pair{TCP_KEEPIDLE, IdleS}, std::pair{TCP_KEEPINTVL, IntervalS},
                                        std::pair{TCP_KEEPCNT, Count}}) {
        // A refusal leaves the system's timing, which finds a dead connection later, not never.
        setsockopt(fd, IPPROTO_TCP, option, &value, sizeof value);
    }
}
