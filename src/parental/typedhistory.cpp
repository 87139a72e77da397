#include "parental/typedhistory.h"

#include <QSet>
#include <QtDebug>

#include <algorithm>

QStringList TypedHistory::addresses(const QList<TypedHistorySource>& sources)
{
    QList<TypedAddress> all;
    for (const TypedHistorySource& source : sources)
        all += source.read();
    std::stable_sort(all.begin(), all.end(),
                     [](const TypedAddress& a, const TypedAddress& b) { return a.lastTyped > b.lastTyped; });
    QStringList shown;
    QSet<QString> seen;
    for (const TypedAddress& address : all) {
        if (!address.value.startsWith(QLatin1String("http://")) || seen.contains(address.value))
            continue;
        seen.insert(address.value);
        shown << address.value;
    }
    return shown;
}

QStringList TypedHistory::erase(const QList<TypedHistorySource>& sources)
{
    QStringList toClose;
    for (const TypedHistorySource& source : sources) {
        switch (source.erase()) {
        case TypedHistorySource::EraseResult::Erased:
            break;
        case TypedHistorySource::EraseResult::BrowserRunning:
            if (!toClose.contains(source.browser()))
                toClose << source.browser();
            break;
        case TypedHistorySource::EraseResult::Failed:
            qDebug() << "TypedHistory : cannot erase" << source.database();
            break;
        }
    }
    return toClose;
}

QString TypedHistory::closeBrowsersMessage(const QStringList& browsers)
{
    QString names = browsers.value(0);
    for (qsizetype i = 1; i < browsers.size(); ++i)
        names += (i + 1 == browsers.size() ? QStringLiteral(" et ") : QStringLiteral(", ")) + browsers[i];
    return QStringLiteral("Fermez %1 puis recommencez.").arg(names);
}
