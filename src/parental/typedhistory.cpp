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

namespace {

void addOnce(QStringList& browsers, const QString& browser)
{
    if (!browsers.contains(browser))
        browsers << browser;
}

QString names(const QStringList& browsers)
{
    QString names = browsers.value(0);
    for (qsizetype i = 1; i < browsers.size(); ++i)
        names += (i + 1 == browsers.size() ? QStringLiteral(" et ") : QStringLiteral(", ")) + browsers[i];
    return names;
}

} // namespace

TypedHistory::EraseOutcome TypedHistory::erase(const QList<TypedHistorySource>& sources)
{
    EraseOutcome outcome;
    for (const TypedHistorySource& source : sources) {
        switch (source.erase()) {
        case TypedHistorySource::EraseResult::Erased:
            break;
        case TypedHistorySource::EraseResult::BrowserRunning:
            addOnce(outcome.toClose, source.browser());
            break;
        case TypedHistorySource::EraseResult::Failed:
            qDebug() << "TypedHistory : cannot erase" << source.database();
            addOnce(outcome.failed, source.browser());
            break;
        }
    }
    return outcome;
}

QString TypedHistory::EraseOutcome::message() const
{
    QStringList lines;
    if (!failed.isEmpty())
        lines << failedMessage(failed);
    if (!toClose.isEmpty())
        lines << closeBrowsersMessage(toClose);
    return lines.join(QStringLiteral("<BR>"));
}

QString TypedHistory::eraseQuestion(const QList<TypedHistorySource>& sources)
{
    QStringList browsers;
    for (const TypedHistorySource& source : sources)
        addOnce(browsers, source.browser());
    return QStringLiteral("Effacer les adresses tapées de %1 ?").arg(names(browsers));
}

QString TypedHistory::closeBrowsersMessage(const QStringList& browsers)
{
    return QStringLiteral("Fermez %1 puis recommencez.").arg(names(browsers));
}

QString TypedHistory::failedMessage(const QStringList& browsers)
{
    return QStringLiteral("Impossible d'effacer l'historique de %1.").arg(names(browsers));
}
