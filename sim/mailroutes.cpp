#include "mailroutes.h"
#include "routecommon.h"

#include "base/buildconstants.h"

#include <QFile>
#include <QHash>
#include <QString>

namespace {

// Names someone already holds at the provider; two more give the provider's odd pages.
const QStringList TakenNames = {QStringLiteral("demo"), QStringLiteral("contact"),
                                QStringLiteral("jean.dupont")};
const QString BothMarkersName = QStringLiteral("doublon");
const QString UnterminatedName = QStringLiteral("tronque");

enum class Encoding { Latin1, Utf8 };

QString decode(const QByteArray& bytes, Encoding encoding)
{
    return encoding == Encoding::Latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

// An "a=1&b=2" text as a CGI script reads it: "+" is a blank, %XX a byte. Pairs keep their
// order, repeated names included.
QList<QPair<QString, QString>> formFields(const QByteArray& text, Encoding encoding)
{
    QList<QPair<QString, QString>> fields;
    for (const QByteArray& pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        fields.append({decode(QByteArray::fromPercentEncoding(name), encoding),
                       decode(QByteArray::fromPercentEncoding(value), encoding)});
    }
    return fields;
}

QString field(const QList<QPair<QString, QString>>& fields, const QString& name)
{
    for (const auto& pair : fields) {
        if (pair.first == name)
            return pair.second;
    }
    return QString();
}

QByteArray page(const QString& name)
{
    QFile file(QStringLiteral(":/pages/mail/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page with its "{{NAME}}" placeholders filled in one pass, values HTML-escaped.
QByteArray filled(const QString& name, const QHash<QByteArray, QString>& values, Encoding encoding)
{
    const QByteArray bytes = page(name);
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype open = bytes.indexOf("{{"); open >= 0; open = bytes.indexOf("{{", from)) {
        const qsizetype close = bytes.indexOf("}}", open);
        if (close < 0)
            break;
        const QString escaped = values.value(bytes.mid(open + 2, close - open - 2)).toHtmlEscaped();
        out += bytes.mid(from, open - from);
        out += encoding == Encoding::Latin1 ? escaped.toLatin1() : escaped.toUtf8();
        from = close + 2;
    }
    return out + bytes.mid(from);
}

SimResponse mailboxCreation(const SimTarget& target)
{
    const auto query = formFields(target.query, Encoding::Latin1);
    const QString box = field(query, QStringLiteral("boite"));
    const QHash<QByteArray, QString> values = {
        {"BOITE", box}, {"SUGGESTION", box + QStringLiteral("2007")}, {"DOMAINE", TAVLIN_MAIL_DOMAIN}};
    QString reply = QStringLiteral("adslmbox_created.html");
    if (field(query, QStringLiteral("login")).isEmpty() ||
        field(query, QStringLiteral("passwd")) != DemoPassword)
        reply = QStringLiteral("adslmbox_refused.html");
    else if (box == BothMarkersName)
        reply = QStringLiteral("adslmbox_both.html");
    else if (box == UnterminatedName)
        reply = QStringLiteral("adslmbox_unterminated.html");
    else if (TakenNames.contains(box))
        reply = QStringLiteral("adslmbox_taken.html");
    return {200, Html, filled(reply, values, Encoding::Latin1)};
}

// The browser posts the login form in the page's own encoding, ISO-8859-1, as the provider's
// webmail reads it.
SimResponse webmailLogin(const SimTarget& target)
{
    const auto form = formFields(target.body, Encoding::Latin1);
    const QString login = field(form, QStringLiteral("imapuser"));
    if (login.isEmpty() || field(form, QStringLiteral("pass")).isEmpty())
        return {200, Utf8Html, page(QStringLiteral("webmail_refused.html"))};
    const QHash<QByteArray, QString> values = {{"LOGIN", login}, {"DOMAINE", TAVLIN_MAIL_DOMAIN}};
    return {200, Utf8Html, filled(QStringLiteral("webmail_inbox.html"), values, Encoding::Utf8)};
}

// The demo points the webmail form at the simulator itself, which the browser then names by
// its loopback address.
bool webmailHost(const QByteArray& host)
{
    return host == TAVLIN_WEBMAIL_HOST || host == "127.0.0.1" || host == "localhost";
}

} // namespace

std::optional<SimResponse> mailRoute(const SimTarget& target)
{
    if (target.host == TAVLIN_MAILBOX_HOST && target.path == "/freetelecom/adslmbox.pl" &&
        target.method == "GET")
        return mailboxCreation(target);
    if (webmailHost(target.host) && target.path == "/horde/imp/redirect.php" && target.method == "POST")
        return webmailLogin(target);
    return std::nullopt;
}
