/*
 * Builds an Offer from the stored connection-type number.
 */
#include "base/offer.h"

#include "base/settings.h"

Offer Offer::current()
{
    return fromSetting(Settings::integer(Settings::Key::ConnectionType));
}

Offer Offer::fromSetting(int value)
{
    // Out of range, say 7 or -1, gives FreeboxUnbundled.
    if (value < FreeboxUnbundled || value > SagemIp)
        return Offer{};
    return Offer{static_cast<Id>(value)};
}
