/*
 * Serves three simulated sites chosen by host in toolsRoute: the rate-test file, a TV guide, and
 * static web resources under "/icoreseaufree/". Resources load once on the first request. The TV
 * guide reads "chaine" and "heure" from the query, loads that channel's day text from the
 * resources, and lists only the programmes in the requested four-hour slot. Unknown pages of the
 * rate and TV hosts get an error page, and other requests get nullopt.
 */
#include "toolsroutes.h"
#include "routecommon.h"

#include "base/buildconstants.h"

#include <QFile>
#include <QStringList>
#include <QUrlQuery>

namespace {



SimResponse errorPage(int status, const QString& message)
{
    // The message is inserted as HTML without escaping, which is why callers pass entity-coded
    // text.
    return {status, Html, QStringLiteral("<html><body><p>%1</p></body></html>\n").arg(message).toLatin1()};
}

// One line per programme of a channel's day: "HH:MM<TAB>title<TAB>kind"; its first line
// names the channel.
QByteArray programmeHtml(const QString& day, int slot)
{
    // The caller passes only non-empty day text, and its first non-empty line becomes the heading.
    QStringList lines = day.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Slots 1 to 6 cover 0-4h up to 20-24h. For example, slot 3 gives from = 8 and the heading
    // "08-12h".
    const int from = (slot - 1) * 4;
    QString html = QStringLiteral("<html><body>\n<b>%1</b> &ndash; %2-%3h<br>\n")
                       .arg(lines.takeFirst())
                       .arg(from, 2, 10, QLatin1Char('0'))
                       .arg(from + 4, 2, 10, QLatin1Char('0'));
    for (const QString& line : std::as_const(lines)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // The hour comes from the first two characters: "09:30" gives 9, which falls in slot 3.
        // Lines without exactly three fields are skipped.
        const int hour = fields.value(0).left(2).toInt();
        if (fields.size() != 3 || hour < from || hour >= from + 4)
            continue;
        html += QStringLiteral("<b>%1</b> %2 <i>(%3)</i><br>\n").arg(fields[0], fields[1], fields[2]);
    }
    return (html + QStringLiteral("</body></html>\n")).toLatin1();
}

SimResponse tvGuide(const SimTarget& target)
{
    if (target.path != "/tv.php")
        return errorPage(404, QStringLiteral("Page introuvable."));
    const QUrlQuery query(QString::fromLatin1(target.query));
    bool channelOk = false;
    bool slotOk = false;
    const int channel = query.queryItemValue(QStringLiteral("chaine")).toInt(&channelOk);
    const int slot = query.queryItemValue(QStringLiteral("heure")).toInt(&slotOk);
    // The slot is checked before the channel, so a bad slot gives 400 even when the channel is
    // unknown.
    if (!slotOk || slot < 1 || slot > 6)
        return errorPage(400, QStringLiteral("Horaire inconnu."));
    // A channel that is not a number, or that has no resource, gives 404.
    const QByteArray day =
        channelOk ? resource(QStringLiteral(":/pages/tools/tv/%1.txt").arg(channel)) : QByteArray();
    if (day.isEmpty())
        return errorPage(404, QStringLiteral("Cha&icirc;ne inconnue."));
    return {200, Html, programmeHtml(QString::fromUtf8(day), slot)};
}

} // namespace

const QByteArray& rateTestFile()
{
    // Built once on the first call, by a lambda stored in a function-local static.
    static const QByteArray file = [] {
        // 4096 × 1024 = 4194304 bytes.
        QByteArray bytes(4096 * 1024, Qt::Uninitialized);
        // xorshift32: the same bytes every run, and nothing a transfer could compress.
        quint32 state = 2463534242u;
        for (char& byte : bytes) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Each byte is the top eight bits of the state after one step.
            byte = static_cast<char>(state >> 24);
        }
        return bytes;
    }();
    return file;
}

// Resources of a static library are only linked in when something names them.
static void loadPages()
{
    Q_INIT_RESOURCE(tools);
}

std::optional<SimResponse> toolsRoute(const SimTarget& target)
{
    static const bool loaded = (loadPages(), true);
    Q_UNUSED(loaded);
    // On the rate host, any path other than the test file gets a 404 rather than nullopt.
    if (target.host == TAVLIN_RATE_HOST) {
        if (target.path == "/4096.rnd")
            return SimResponse{200, "application/octet-stream", rateTestFile()};
        return errorPage(404, QStringLiteral("Fichier introuvable."));
    }
    if (target.host == TAVLIN_TV_HOST)
        return tvGuide(target);
    if (target.host == TAVLIN_WEB_HOST && target.path.startsWith("/icoreseaufree/")) {
        // The request path is appended to the resource prefix. A missing resource falls through to
        // nullopt.
        const QByteArray body = resource(QStringLiteral(":/pages/tools") + QString::fromLatin1(target.path));
        if (!body.isEmpty())
            return SimResponse{200, Text, body};
    }
    return std::nullopt;
}
