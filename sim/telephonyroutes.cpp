#include "telephonyroutes.h"

std::optional<SimResponse> telephonyRoute(const SimTarget&)
{
    return std::nullopt;
}
