#include "billingroutes.h"

std::optional<SimResponse> billingRoute(const SimTarget&)
{
    return std::nullopt;
}
