#pragma once

#include <QString>

// The fixture folder, given by the test runner (so no build embeds the path of its clone).
inline QString fixturePath(const QString& relative)
{
    return qEnvironmentVariable("TAVLIN_FIXTURES") + QLatin1Char('/') + relative;
}
