/*
 * Builds each of the build's sites from a host and a scheme fixed when the program is compiled;
 * only the scheme "https" makes a site secure, and any other scheme gives plain HTTP.
 */
#include "net/site.h"

#include "base/buildconstants.h"

#include <cstring>

namespace {

Site site(const char* scheme, const char* host)
{
    return {QString::fromLatin1(host), std::strcmp(scheme, "https") == 0};
}

} // namespace

namespace Sites {

Site subscriber()
{
    return site(TAVLIN_SUBSCRIBER_SCHEME, TAVLIN_SUBSCRIBER_HOST);
}

Site mailbox()
{
    return site(TAVLIN_MAILBOX_SCHEME, TAVLIN_MAILBOX_HOST);
}

Site web()
{
    return site(TAVLIN_WEB_SCHEME, TAVLIN_WEB_HOST);
}

Site rate()
{
    return site(TAVLIN_RATE_SCHEME, TAVLIN_RATE_HOST);
}

Site tv()
{
    return site(TAVLIN_TV_SCHEME, TAVLIN_TV_HOST);
}

} // namespace Sites
