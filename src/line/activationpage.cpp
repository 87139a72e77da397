/*
 * Pulls the step table out of the account's follow-up page and rewrites it for display in the
 * program, and makes the plain text used when copying. markerFound tells whether the page is the
 * expected one; tableFound whether its table was cut out.
 */
#include "activationpage.h"

#include "pagescan.h"

#include <QRegularExpression>

namespace {

// Our images are named by colour: grey to come, blue in progress, red done.
void replaceStepImages(QString& table)
{
    struct State
    {
        const char* provider;
        const char* ours;
    };
    // For each step from 1 to 7, a provider image such as "/img/3_do.gif" becomes "bleu_3.png".
    static const State states[] = {{"do", "bleu"}, {"ok", "rouge"}, {"off", "gris"}};
    for (int step = 1; step <= 7; ++step) {
        for (const State& state : states) {
            table.replace(QStringLiteral("/img/%1_%2.gif").arg(step).arg(QLatin1String(state.provider)),
                          QStringLiteral("%1_%2.png").arg(QLatin1String(state.ours)).arg(step));
        }
    }
}

} // namespace

ActivationPage extractActivation(const QString& page)
{
    ActivationPage result;
    result.markerFound = page.contains(u"votre inscription", Qt::CaseInsensitive);
    if (!result.markerFound)
        return result;
    // When no table is found, the result keeps markerFound true with tableFound false and an empty
    // text.
    std::optional<QString> table = pagescan::cutThrough(page, u"<table width=\"100%\"", 0, u"</table>");
    if (!table)
        return result;
    replaceStepImages(*table);
    // The grey font wrapper is stripped so the text takes the view's own colour.
    table->remove(QStringLiteral("<font color=\"#AFB4BC\">"));
    table->remove(QStringLiteral("</font>"));
    result.tableFound = true;
    result.text = QStringLiteral("<BR>") + *table;
    return result;
}

QString activationCopyText(const QString& plain)
{
    // Any run of three or more CR or LF characters collapses to one "\n\r".
    static const QRegularExpression lineBreaks(QStringLiteral("[\n\r]{3,}"));
    // Each step picture stands in the plain text as an object replacement character.
    QString text = QString(plain).remove(QChar::ObjectReplacementCharacter);
    return text.replace(lineBreaks, QStringLiteral("\n\r"));
}
