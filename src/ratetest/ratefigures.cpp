/*
 * Turns the speed test's raw measures into numbers and French display text, without touching any
 * widget. rateFor, progressWidth and isWholeTestFile derive from TestFileSize. verdict and
 * latencyGrade scan an ascending threshold table and take the first row the value is below.
 * lineCapacity and compareWithLine set the measured rate beside the line's capacity. median and
 * latencyText reduce the latency samples to one line.
 */
#include "ratetest/ratefigures.h"

#include <algorithm>
#include <iterator>

namespace RateFigures {

namespace {

struct Grade
{
    qint64 below;
    const char* grade;
};

// Ascending limits of added latency in ms; a value at or above the last one grades F.
const Grade Grades[] = {{5, "A+"}, {30, "A"}, {60, "B"}, {200, "C"}, {400, "D"}};

const QString ResultPrefix =
    QStringLiteral("Vitesse moyenne de téléchargement de votre connexion ADSL : <BR>");

struct Verdict
{
    qint64 below;
    const char* text;
};

// Ascending Ko/s limits, searched in order; a rate at or above the last one gets its own sentence
// in verdict.
const Verdict Verdicts[] = {
    {10, "Débit comparable à l'offre Free 56 k."},
    {16, "Débit comparable à l'offre 128k Wanadoo."},
    {70, "Débit comparable à l'offre Free ADSL 512."},
    {130, "Débit équivalent à l'offre Free ADSL 1024."},
    {260, "Débit équivalent à l'offre Free ADSL 2 Mbits."},
    {580, "Débit comparable à l'offre Free ADSL TV."},
};

} // namespace

bool isWholeTestFile(int status, qint64 announcedLength, qint64 received)
{
    if (status != 200)
        return false;
    // A negative announced length means none was given. The body must then be exactly TestFileSize
    // Ko, 4096 × 1024 = 4,194,304 bytes.
    return received == (announcedLength >= 0 ? announcedLength : TestFileSize.toLongLong() * 1024);
}

QString testFilePath()
{
    return QLatin1Char('/') + TestFileSize + QStringLiteral(".rnd");
}

Rate rateFor(qint64 elapsedMs)
{
    const qint64 ms = std::max<qint64>(elapsedMs, 1);
    Rate rate;
    // Ko of the file over seconds, in whole numbers: 8000 ms gives 4096 × 1000 / 8000 = 512 Ko/s,
    // and 512 × 8 = 4096 kbit/s.
    rate.kiloBytesPerSecond = TestFileSize.toLongLong() * 1000 / ms;
    rate.kiloBitsPerSecond = rate.kiloBytesPerSecond * 8;
    return rate;
}

int progressWidth(qint64 done, qint64 total)
{
    if (total <= 0 || done <= 0)
        return 0;
    // For example, 1024 of 4096 bytes gives 1024 × 353 / 4096 = 88.25, truncated to 88 px; the min
    // keeps a done above total from overrunning the track.
    const double width = static_cast<double>(done) * FullProgressWidth / static_cast<double>(total);
    return std::min(static_cast<int>(width), FullProgressWidth);
}

QString initialResultText()
{
    return ResultPrefix + QStringLiteral(" (Test non effectué.)");
}

QString resultText(const Rate& rate)
{
    return ResultPrefix + QString::number(rate.kiloBitsPerSecond) + QStringLiteral(" kbit/s, soit ") +
           QString::number(rate.kiloBytesPerSecond) + QStringLiteral(" Ko/s.");
}

QString verdict(qint64 kiloBytesPerSecond)
{
    // The first row whose limit exceeds the rate wins: 100 Ko/s passes the 10, 16 and 70 rows and
    // stops at the 130 row.
    const auto row = std::find_if(std::begin(Verdicts), std::end(Verdicts),
                                  [=](const Verdict& v) { return kiloBytesPerSecond < v.below; });
    if (row == std::end(Verdicts))
        return QStringLiteral("Débit exceptionnel avec l'offre Free ADSL TV.");
    return QString::fromUtf8(row->text);
}

std::optional<qint64> lineCapacity(std::optional<int> downKbits)
{
    if (!downKbits || *downKbits <= 0)
        return std::nullopt;
    // Bytes of payload per second, then Ko of 1024 bytes like the measure; whole, so that the
    // ratio shown is the one the user can work out.
    const qint64 payloadBytes = qint64(*downKbits) * 1000 / 8 * 48 * 1460;
    const qint64 capacity = payloadBytes / (53 * 1536 * qint64(1024));
    // Below 10 kbit/s the division truncates to 0, and no capacity is returned.
    if (capacity <= 0)
        return std::nullopt;
    return capacity;
}

LineComparison compareWithLine(std::optional<int> downKbits, qint64 kiloBytesPerSecond)
{
    const std::optional<qint64> capacity = lineCapacity(downKbits);
    if (!capacity)
        return {};
    // Rounded down: a test at 89.9 % does not read as reaching the line.
    const qint64 percent = std::max<qint64>(kiloBytesPerSecond, 0) * 100 / *capacity;
    LineComparison result;
    result.figures = QStringLiteral("Capacité de la ligne : %1 Ko/s — mesuré %2 Ko/s (%3 %)")
                         .arg(*capacity)
                         .arg(kiloBytesPerSecond)
                         .arg(percent);
    if (percent >= 90)
        result.verdict = QStringLiteral("La ligne est la limite.");
    else if (percent < 60)
        result.verdict = QStringLiteral(
            "Le débit est limité ailleurs que sur la ligne (réseau du fournisseur ou du domicile).");
    return result;
}

std::optional<qint64> median(QVector<qint64> samples)
{
    if (samples.isEmpty())
        return std::nullopt;
    // samples is taken by value, so sorting here leaves the caller's vector in its order.
    std::sort(samples.begin(), samples.end());
    const qsizetype middle = samples.size() / 2;
    if (samples.size() % 2)
        return samples.at(middle);
    // Integer mean of the two middle values: 10, 20, 30, 40 gives (20 + 30) / 2 = 25.
    return (samples.at(middle - 1) + samples.at(middle)) / 2;
}

QString latencyGrade(qint64 addedMs)
{
    const auto row =
        std::find_if(std::begin(Grades), std::end(Grades), [=](const Grade& g) { return addedMs < g.below; });
    // Added latency of 45 ms stops at the 60 row and grades B. A negative value, with the load
    // faster than rest, grades A+.
    return QString::fromLatin1(row == std::end(Grades) ? "F" : row->grade);
}

QString latencyText(std::optional<qint64> atRestMs, std::optional<qint64> underLoadMs)
{
    if (!atRestMs || !underLoadMs)
        return QStringLiteral("Latence : indisponible");
    return QStringLiteral("Latence : %1 ms au repos, %2 ms en charge (note %3)")
        .arg(*atRestMs)
        .arg(*underLoadMs)
        .arg(latencyGrade(*underLoadMs - *atRestMs));
}

} // namespace RateFigures
