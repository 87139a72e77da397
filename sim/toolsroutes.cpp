#include "toolsroutes.h"

std::optional<SimResponse> toolsRoute(const SimTarget&)
{
    return std::nullopt;
}
