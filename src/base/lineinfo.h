#pragma once

#include <QString>

// What the line button opens, stored in "/Tavlin/Options/LineInfo" as "activation" or
// "features" (anything else reads as "features").
enum class LineInfo { Features, Activation };

namespace LineInfoSetting {
LineInfo current();
void store(LineInfo mode);
// The line button's description for that choice.
QString description(LineInfo mode);
} // namespace LineInfoSetting
