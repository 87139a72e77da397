#include "base/offer.h"

#include "base/settings.h"

Offer Offer::current()
{
    return Offer{Settings::integer(Settings::Key::ConnectionType)};
}
