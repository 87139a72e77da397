#pragma once

#include <QString>

// A server the program asks pages of: its host name and whether it is reached over TLS.
struct Site
{
    QString host;
    bool secure = false;

    quint16 port() const { return secure ? 443 : 80; }
    // "https://host", without a trailing slash.
    QString origin() const
    {
        return (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + host;
    }
    bool operator==(const Site& other) const { return host == other.host && secure == other.secure; }
};

// The servers of the build, each with the scheme it was built with.
namespace Sites {
Site subscriber();
Site mailbox();
Site web();
Site rate();
Site tv();
} // namespace Sites
