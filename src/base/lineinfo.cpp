/*
 * Reads, stores and describes the line button's choice through Settings; "activation" is the only
 * stored text that selects the activation view.
 */
#include "base/lineinfo.h"

#include "base/settings.h"

namespace LineInfoSetting {

const QString Activation = QStringLiteral("activation");

LineInfo current()
{
    // Any other text, including an absent key read as a null string, falls to Features.
    return Settings::string(Settings::Key::LineInfo) == Activation ? LineInfo::Activation
                                                                   : LineInfo::Features;
}

void store(LineInfo mode)
{
    Settings::setValue(Settings::Key::LineInfo,
                       mode == LineInfo::Activation ? Activation : QStringLiteral("features"));
}

QString description(LineInfo mode)
{
    return mode == LineInfo::Activation ? QStringLiteral("Suivi d'activation de votre ligne")
                                        : QStringLiteral("Consultez vos caractéristiques de ligne");
}

} // namespace LineInfoSetting
