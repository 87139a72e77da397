/*
 * Parses the telephone provider's HTML pages and builds the queries that save them back. The index
 * page yields the service and notification links. The service and notification pages become
 * ServiceOptions and NotificationSettings, each marked incomplete when the FormFieldReader missed
 * something. serviceQuery and notificationQuery turn those back into queries that end with the
 * service link's own query. The notification page also yields the voicemail list as HTML, and save
 * replies are searched for the provider's error text.
 */
#include "telephony/telephonypages.h"

#include "net/webrequest.h"
#include "telephony/fieldreader.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The link goes into our request line and, by its query, into the saves.
QString linkFrom(const QString& page, QLatin1String script)
{
    // The link runs from the script name up to the first double quote after it. For example,
    // href="adminservice.pl?id=42" gives "adminservice.pl?id=42" before encodeLink. No script, or
    // no closing quote, gives an empty string.
    const qsizetype start = page.indexOf(script);
    if (start < 0)
        return QString();
    const qsizetype quote = page.indexOf(QLatin1Char('"'), start + script.size());
    return quote < 0 ? QString() : encodeLink(page.mid(start, quote - start));
}

// The link's own query, which the save queries end with.
QString linkQuery(const QString& link)
{
    // Without a '?', indexOf gives -1 and the whole link is returned; "adminservice.pl?id=42"
    // gives "id=42".
    return link.mid(link.indexOf(QLatin1Char('?')) + 1);
}

// From the start of `marker` (skipping `skip` characters) up to the next `end`, or to the page end.
std::optional<QString> cutFrom(const QString& page, QLatin1String marker, qsizetype skip, QLatin1String end)
{
    const qsizetype start = page.indexOf(marker);
    if (start < 0)
        return std::nullopt;
    // The end is searched only after the whole marker, so an `end` inside the marker cannot stop
    // the cut; the cut itself starts `skip` characters into the marker.
    const qsizetype stop = page.indexOf(end, start + marker.size());
    return page.mid(start + skip, stop < 0 ? -1 : stop - start - skip);
}

} // namespace

TelephonyLinks extractTelephonyLinks(const QString& indexPage)
{
    return {linkFrom(indexPage, QLatin1String("adminservice.pl?id=")),
            linkFrom(indexPage, QLatin1String("notification_tel.pl?id="))};
}

ServiceOptions readServiceOptions(const QString& page)
{
    FormFieldReader reader;
    ServiceOptions options;
    options.absent = reader.checkBox(page, QStringLiteral("absent"), true);
    options.derange = reader.checkBox(page, QStringLiteral("derange"), false);
    options.appsort = reader.text(page, QStringLiteral("appsort"), true);
    options.identite = reader.checkBox(page, QStringLiteral("identite"), false);
    options.renvoi = reader.checkBox(page, QStringLiteral("renvoi"), false);
    options.anonymes = reader.checkBox(page, QStringLiteral("anonymes"), false);
    options.transoccup = reader.checkBox(page, QStringLiteral("transoccup"), false);
    options.occup = reader.text(page, QStringLiteral("occup"), false);
    options.instance = reader.checkBox(page, QStringLiteral("instance"), false);
    options.transinc = reader.checkBox(page, QStringLiteral("transinc"), false);
    options.incon = reader.text(page, QStringLiteral("incon"), false);
    options.transrep = reader.checkBox(page, QStringLiteral("transrep"), false);
    options.nonrep = reader.text(page, QStringLiteral("nonrep"), false);
    options.delai = reader.text(page, QStringLiteral("delai"), false);
    // Read after every field, so one field missing anywhere marks the whole set incomplete.
    options.complete = !reader.missedField();
    return options;
}

QString serviceQuery(const ServiceOptions& options, const QString& serviceLink)
{
    QString query;
    const auto flag = [&query](bool on, const QString& pair) {
        if (on)
            query += pair;
    };
    const auto text = [&query](const char* name, const QString& value) {
        query += QLatin1Char('&') + QLatin1String(name) + QLatin1Char('=') + encodeQueryValue(value);
    };
    // Only this first pair lacks a leading '&'. With absent on, every other flag off, empty texts
    // and link "…?id=42", the query is
    // "absent=absent&appsort=&occup=&incon=&nonrep=&delai=&id=42"; with absent off it starts with
    // "&appsort=".
    flag(options.absent, QStringLiteral("absent=absent"));
    flag(options.derange, QStringLiteral("&derange=derange"));
    text("appsort", options.appsort);
    flag(options.identite, QStringLiteral("&identite=identite"));
    flag(options.renvoi, QStringLiteral("&renvoi=renvoi"));
    flag(options.anonymes, QStringLiteral("&anonymes=anonymes"));
    flag(options.transoccup, QStringLiteral("&transoccup=transoccup"));
    text("occup", options.occup);
    flag(options.instance, QStringLiteral("&instance=instance"));
    flag(options.transinc, QStringLiteral("&transinc=transinc"));
    text("incon", options.incon);
    flag(options.transrep, QStringLiteral("&transrep=transrep"));
    text("nonrep", options.nonrep);
    text("delai", options.delai);
    return query + QLatin1Char('&') + linkQuery(serviceLink);
}

NotificationSettings readNotificationSettings(const QString& page)
{
    FormFieldReader reader;
    NotificationSettings settings;
    // Field names count from 1: email1…email4 and type1…type4 fill indexes 0 to 3, and only the
    // first of each passes true to the reader.
    for (int i = 0; i < 4; ++i)
        settings.emails[i] = reader.text(page, QStringLiteral("email%1").arg(i + 1), i == 0);
    for (int i = 0; i < 4; ++i)
        settings.types[i] = reader.selection(page, QStringLiteral("type%1").arg(i + 1), i == 0);
    // -1 (nothing selected) is below notificationKinds and passes this test; only an index of 3 or
    // more fails it.
    const bool kindsKnown = std::all_of(settings.types.begin(), settings.types.end(),
                                        [](int type) { return type < notificationKinds; });
    settings.complete = !reader.missedField() && !reader.unreadSelection() && kindsKnown;
    return settings;
}

QString notificationQuery(const NotificationSettings& settings, const QString& serviceLink)
{
    QStringList pairs;
    for (int i = 0; i < 4; ++i) {
        // Pairs go type, then email, for each setting: types {0,1,-1,-1} give
        // "type1=0&email1=…&type2=1&email2=…&type3=-1&…", followed by the link's query.
        pairs << QStringLiteral("type%1=%2").arg(i + 1).arg(settings.types[i])
              << QStringLiteral("email%1=").arg(i + 1) + encodeQueryValue(settings.emails[i]);
    }
    return pairs.join(QLatin1Char('&')) + QLatin1Char('&') + linkQuery(serviceLink);
}

QString messagesHtml(const QString& page)
{
    // The line's number stands 31 characters after the title marker; without the marker the
    // number is taken from the same place as if it were at the page start.
    const qsizetype title = page.indexOf(QLatin1String("Liste des messages pour le"));
    const qsizetype number = title + 57;
    QString html = QStringLiteral("<body background=messages_fond.png>"
                                  "<table width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">"
                                  "<tr><td>Liste des messages pour le ") +
                   page.mid(number, 10) + QStringLiteral("</td></tr><tr>");

    // The list table is searched from the number onward; the slice keeps its closing "</table>",
    // or runs to the page end when there is none.
    const qsizetype table = page.indexOf(QLatin1String("<td><table width=\"100%\" border=\"0\">"), number);
    if (table >= 0) {
        const QLatin1String close("</table>");
        const qsizetype end = page.indexOf(close, table);
        QString messages = page.mid(table, end < 0 ? -1 : end + close.size() - table);
        // Static, so each pattern is compiled once for all calls.
        static const QRegularExpression strong(QStringLiteral("</?strong>"));
        static const QRegularExpression font(QStringLiteral("</?font( color=\"#61718A\")?>"));
        messages.remove(strong);
        messages.remove(font);
        // Replacements are case-sensitive, and this first pass drops the accent everywhere, links
        // included.
        messages.replace(QStringLiteral("écouter"), QStringLiteral("Ecouter"));
        // Only the shown word takes its accent: the links keep the bytes the provider expects.
        messages.replace(QStringLiteral(">Ecouter<"), QStringLiteral(">Écouter<"));
        messages.replace(QStringLiteral("effacer"), QStringLiteral("Effacer"));
        html += messages + QStringLiteral("</td>");
    }
    // Without the list table the result still has the title row with the number, followed by an
    // empty row.
    return html + QStringLiteral("</tr></table></body>");
}

std::optional<QString> serviceSaveError(const QString& reply)
{
    const QLatin1String marker("<font color='red'>Erreur:");
    // A skip of 0 keeps the marker, font tag included, in the shown text. marker.size() - 1 is the
    // colon's index, so the blank lands just before it.
    std::optional<QString> error = cutFrom(reply, marker, 0, QLatin1String("<input"));
    // The provider's text, in our typography: a blank before the colon.
    if (error)
        error->insert(marker.size() - 1, QLatin1Char(' '));
    return error;
}

std::optional<QString> notificationSaveError(const QString& reply)
{
    // Skipping 4 drops the "<td>", so the text starts at "Une erreur" and stops before the next
    // "</td>".
    return cutFrom(reply, QLatin1String("<td>Une erreur"), 4, QLatin1String("</td>"));
}
