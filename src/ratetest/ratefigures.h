#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <optional>

// The figures and sentences of the download-speed test, apart from any window.
namespace RateFigures {

// Size of the test file in Ko; both its path and the formula derive from it.
inline const QString TestFileSize = QStringLiteral("4096");

// "/4096.rnd" on the rate-test server.
QString testFilePath();

// Only the test file itself may be timed: a 200 answer whose body came in full (the length
// it announced, or the test file's size when it announced none). An error page, a portal's
// redirect or a cut body would give a meaningless rate.
bool isWholeTestFile(int status, qint64 announcedLength, qint64 received);

// Width of the full progress track, in pixels.
constexpr int FullProgressWidth = 353;
constexpr int ProgressHeight = 8;

struct Rate
{
    qint64 kiloBytesPerSecond = 0;
    qint64 kiloBitsPerSecond = 0;
};

// From the elapsed milliseconds, so a download under a second still has a rate and one under
// two seconds is not doubled; a download timed at 0 ms counts as 1 ms.
Rate rateFor(qint64 elapsedMs);

// ⌊done × 353 / total⌋, clamped to the track; 0 while the total is unknown.
int progressWidth(qint64 done, qint64 total);

QString initialResultText();
QString resultText(const Rate& rate);
// The sentence comparing the speed with the provider's offers.
QString verdict(qint64 kiloBytesPerSecond);

// The most a line synchronised at `downKbits` (ATM, kbit/s) carries as TCP payload, in the Ko/s
// of the measure: of a 1500-byte packet's 32 cells of 53 bytes, 48 of each carry it, and 1460
// of the packet's bytes are payload. None without a rate giving at least 1 Ko/s.
std::optional<qint64> lineCapacity(std::optional<int> downKbits);

// The measure beside the line's capacity, and what the ratio says; both empty without one.
struct LineComparison
{
    QString figures;
    QString verdict;
};
LineComparison compareWithLine(std::optional<int> downKbits, qint64 kiloBytesPerSecond);

// Connections timed before the download, and the pause between those timed during it.
constexpr int RestConnections = 5;
constexpr int LoadIntervalMs = 200;

// The middle value (the mean of the two middle ones for an even count); none without any.
std::optional<qint64> median(QVector<qint64> samples);

// "A+" to "F" by the latency the download adds, in ms.
QString latencyGrade(qint64 addedMs);

// "Latence : X ms au repos, Y ms en charge" with the grade, or unavailable without both.
QString latencyText(std::optional<qint64> atRestMs, std::optional<qint64> underLoadMs);

} // namespace RateFigures
