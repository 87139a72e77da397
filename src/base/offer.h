#pragma once

// The subscriber's offer, "/Tavlin/Connection/Type": 0 "Freebox dégroupé",
// 1 "Freebox IP/ADSL", 2 "Sagem dégroupé", 3 "Sagem IP/ADSL".
struct Offer
{
    int id = 0;

    // Read afresh from the settings.
    static Offer current();

    // The Sagem offers carry no telephone service.
    bool hasTelephony() const { return id == 0 || id == 1; }
    // The IP/ADSL offers have fewer line values, shown in a narrower window.
    bool narrowLayout() const { return id == 1 || id == 3; }
};
