#pragma once

// The subscriber's offer, stored as its number in "/Tavlin/Connection/Type", and the rules that
// follow from it.
struct Offer
{
    enum Id {
        FreeboxUnbundled = 0, // "Freebox dégroupé"
        FreeboxIp = 1,        // "Freebox IP/ADSL"
        SagemUnbundled = 2,   // "Sagem dégroupé"
        SagemIp = 3,          // "Sagem IP/ADSL"
    };
    Id id = FreeboxUnbundled;

    // Read afresh from the settings.
    static Offer current();
    // A stored number; one that names no offer reads as the default offer.
    static Offer fromSetting(int value);

    // The Sagem offers carry no telephone service.
    bool hasTelephony() const { return id == FreeboxUnbundled || id == FreeboxIp; }
    // Television is only part of the unbundled Freebox offer.
    bool hasTelevision() const { return id == FreeboxUnbundled; }
    // The IP/ADSL offers have fewer line values, shown in a narrower window.
    bool narrowLayout() const { return id == FreeboxIp || id == SagemIp; }
    // Only the Sagem IP/ADSL modem connects by itself.
    bool offersAutoConnect() const { return id == SagemIp; }
};
