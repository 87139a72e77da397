/*
 * Simulates the provider's telephony administration scripts under "/admin/tel/" on the subscriber
 * host. telephonyRoute loads the page resources once, keeps only requests for that host and path,
 * decodes the query into a name-to-value hash and picks a handler by script name. The login script
 * checks the login and password against the table of lines and writes the line's id into the
 * "@ID@" placeholder of its page. The later scripts carry that id back and find the line again
 * with lineById. The two save scripts check their fields and answer with an error page or a valid
 * page. Any other script, or one without a known id, gets nullopt.
 */
#include "telephonyroutes.h"
#include "routecommon.h"

#include "base/buildconstants.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>

namespace {


// The telephone lines of the demo logins, by the id their pages carry. Every demo login shares
// the password "freebox".
struct Line
{
    const char* login;
    const char* id;
};
const Line Lines[] = {{"demo", "48213"}, {"emailinvalide", "57904"}};

// Linear search of Lines by id; returns a pointer into the static table, or nullptr when no line
// carries that id.
const Line* lineById(const QString& id)
{
    for (const Line& line : Lines) {
        if (id == QLatin1String(line.id))
            return &line;
    }
    return nullptr;
}

// Decoded as the provider's CGI scripts do: "+" is a blank, %XX are Latin-1 bytes.
QHash<QString, QString> parseQuery(const QByteArray& query)
{
    // When a name appears more than once, the first value is kept: "a=1&a=2" gives a = "1".
    QHash<QString, QString> values;
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // A pair without "=" keeps its whole text as the name, with an empty value.
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // "+" is turned into a blank before percent-decoding, so "a+b%2B" decodes to "a b+". Names
        // are not treated this way.
        value.replace('+', ' ');
        const QString name =
            QString::fromLatin1(QByteArray::fromPercentEncoding(eq < 0 ? pair : pair.left(eq)));
        if (!values.contains(name))
            values.insert(name, QString::fromLatin1(QByteArray::fromPercentEncoding(value)));
    }
    return values;
}

QString readPage(const QString& name)
{
    QFile file(QStringLiteral(":/pages/telephony/") + name);
    // A resource that is missing or cannot be opened gives an empty string, and the page is then
    // served empty with status 200.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

SimResponse page(const QString& name, const QString& placeholder = {}, const QString& value = {})
{
    QString text = readPage(name);
    // Every occurrence of the placeholder is replaced, not only the first.
    if (!placeholder.isEmpty())
        text.replace(placeholder, value);
    // Characters with no Latin-1 form become "?" in toLatin1.
    return {200, Html, text.toLatin1()};
}

SimResponse loginFailed()
{
    QFile file(QStringLiteral(":/pages/subscriber/login_failed.html"));
    return {200, Html, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()};
}

SimResponse indexPage(const QHash<QString, QString>& query)
{
    for (const Line& line : Lines) {
        // The same password is checked for every line, and the first line whose login matches
        // wins.
        if (query.value(QStringLiteral("login")) == QLatin1String(line.login) &&
            query.value(QStringLiteral("pass")) == QLatin1String("freebox"))
            return page(QStringLiteral("index.html"), QStringLiteral("@ID@"), QLatin1String(line.id));
    }
    return loginFailed();
}

// The service page of a line, or its notification page; the demo line's when it has none of its own.
SimResponse linePage(const QString& kind, const Line& line)
{
    // For example, kind "service" and login "emailinvalide" give "service_emailinvalide.html".
    // When no such resource exists, "service_demo.html" is used instead, still filled with this
    // line's id.
    QString name = kind + QLatin1Char('_') + QLatin1String(line.login) + QStringLiteral(".html");
    if (!QFile::exists(QStringLiteral(":/pages/telephony/") + name))
        name = kind + QStringLiteral("_demo.html");
    return page(name, QStringLiteral("@ID@"), QLatin1String(line.id));
}

bool isNumber(const QString& text, int minDigits, int maxDigits)
{
    // The pattern also matches the empty string, so an empty text passes only when minDigits is 0.
    // For example, "12345" passes with 4 to 32 digits, but "" and "123" fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    return digits.match(text).hasMatch() && text.size() >= minDigits && text.size() <= maxDigits;
}

// What the provider finds wrong with the service options; empty when it takes them.
QString serviceProblem(const QHash<QString, QString>& query)
{
    // "on" means the field is present at all, even with an empty value, as a ticked checkbox is
    // sent.
    const auto on = [&query](const char* name) { return query.contains(QLatin1String(name)); };
    const auto value = [&query](const char* name) { return query.value(QLatin1String(name)); };
    const QString appsort = value("appsort");
    // The lock code is checked when its box is ticked or a code was typed. Checks run in order,
    // and the first one that fails gives the message.
    if ((on("derange") || !appsort.isEmpty()) && !isNumber(appsort, 4, 32))
        return QStringLiteral("le code de verrouillage doit comporter de 4 à 32 chiffres.");
    const struct
    {
        const char* option;
        const char* number;
    } transfers[] = {{"transoccup", "occup"}, {"transinc", "incon"}, {"transrep", "nonrep"}};
    for (const auto& transfer : transfers) {
        const QString number = value(transfer.number);
        if ((on(transfer.option) || !number.isEmpty()) && !isNumber(number, 10, 10))
            return QStringLiteral("le numéro de renvoi doit comporter 10 chiffres.");
    }
    const QString delai = value("delai");
    // The delay is optional. "05" is accepted (two digits, value 5), while "3", "25" and "123" are
    // refused.
    if (!delai.isEmpty() && (!isNumber(delai, 1, 2) || delai.toInt() < 5 || delai.toInt() > 20))
        return QStringLiteral("le délai de non réponse doit être compris entre 5 et 20 secondes.");
    return QString();
}

SimResponse serviceSave(const QHash<QString, QString>& query)
{
    // An unknown id is reported before any field check, so an expired session hides every other
    // problem.
    if (!lineById(query.value(QStringLiteral("id"))))
        return page(QStringLiteral("service_error.html"), QStringLiteral("@MESSAGE@"),
                    QStringLiteral("votre session a expiré, veuillez vous identifier à nouveau."));
    const QString problem = serviceProblem(query);
    if (!problem.isEmpty())
        return page(QStringLiteral("service_error.html"), QStringLiteral("@MESSAGE@"), problem);
    return page(QStringLiteral("service_valid.html"));
}

// Kinds 1 and 2 mail the notification, so they need an address; anything else is no notification.
SimResponse notificationSave(const QHash<QString, QString>& query)
{
    if (!lineById(query.value(QStringLiteral("id"))))
        return page(QStringLiteral("notification_error.html"), QStringLiteral("@MESSAGE@"),
                    QStringLiteral("votre session a expiré."));
    // Four slots are read, type1/email1 to type4/email4. A missing or non-numeric type reads as 0
    // and is not checked. For example, type2=1 with email2 "x" reports address 2.
    for (int i = 1; i <= 4; ++i) {
        const int type = query.value(QStringLiteral("type%1").arg(i)).toInt();
        const QString email = query.value(QStringLiteral("email%1").arg(i));
        if ((type == 1 || type == 2) && !email.contains(QLatin1Char('@')))
            return page(QStringLiteral("notification_error.html"), QStringLiteral("@MESSAGE@"),
                        QStringLiteral("l'adresse email %1 n'est pas valide.").arg(i));
    }
    return page(QStringLiteral("notification_valid.html"));
}

} // namespace

// Resources of a static library are only linked in when something names them.
static void loadPages()
{
    Q_INIT_RESOURCE(telephony);
    Q_INIT_RESOURCE(web);
}

std::optional<SimResponse> telephonyRoute(const SimTarget& target)
{
    // A function-local static, so loadPages runs once, on the first request.
    static const bool loaded = (loadPages(), true);
    Q_UNUSED(loaded);
    if (target.host != TAVLIN_SUBSCRIBER_HOST || !target.path.startsWith("/admin/tel/"))
        return std::nullopt;
    // sizeof counts the terminating zero, so minus 1 gives the prefix length:
    // "/admin/tel/index.pl" gives "index.pl".
    const QByteArray script = target.path.mid(int(sizeof("/admin/tel/")) - 1);
    const QHash<QString, QString> query = parseQuery(target.query);
    // These three scripts take a request without a known id and deal with it themselves. The
    // scripts below need a known line, or they fall through to nullopt.
    if (script == "index.pl")
        return indexPage(query);
    if (script == "adminservice_valid.pl")
        return serviceSave(query);
    if (script == "notification_tel_valid.pl")
        return notificationSave(query);
    const Line* line = lineById(query.value(QStringLiteral("id")));
    if (script == "adminservice.pl" && line)
        return linePage(QStringLiteral("service"), *line);
    if (script == "notification_tel.pl" && line)
        return linePage(QStringLiteral("notification"), *line);
    // A message is a short recording; a deletion answers with a page of its own.
    if (script == "ecoute_message.pl" && line)
        return SimResponse{200, "audio/x-wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16)};
    if (script == "efface_message.pl" && line)
        return SimResponse{200, "text/html; charset=iso-8859-1",
                           "<html><body>Le message a \xe9t\xe9 effac\xe9.</body></html>"};
    return std::nullopt;
}
