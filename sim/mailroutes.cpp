#include "mailroutes.h"

std::optional<SimResponse> mailRoute(const SimTarget&)
{
    return std::nullopt;
}
