#include "base/version.h"

#include <QRegularExpression>
#include <QStringList>

namespace Version {

namespace {

// The numbers of a dotted version, or none when the text is not one.
QStringList numbers(const QString& text)
{
    static const QRegularExpression dotted(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    const QString trimmed = text.trimmed();
    if (!dotted.match(trimmed).hasMatch())
        return {};
    return trimmed.split(QLatin1Char('.'));
}

// Compared as digit strings, so that no number is too long to compare.
int compareNumber(QString a, QString b)
{
    const auto strip = [](QString& s) {
        qsizetype zeros = 0;
        while (zeros < s.size() - 1 && s.at(zeros) == QLatin1Char('0'))
            ++zeros;
        s.remove(0, zeros);
    };
    strip(a);
    strip(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b);
}

} // namespace

bool isNewer(const QString& published, const QString& own)
{
    const QStringList theirs = numbers(published);
    const QStringList ours = numbers(own);
    if (theirs.isEmpty() || ours.isEmpty())
        return false;
    for (qsizetype i = 0; i < qMax(theirs.size(), ours.size()); ++i) {
        const int order =
            compareNumber(theirs.value(i, QStringLiteral("0")), ours.value(i, QStringLiteral("0")));
        if (order != 0)
            return order > 0;
    }
    return false;
}

} // namespace Version
