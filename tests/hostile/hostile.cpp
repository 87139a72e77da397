/*
 * Helpers for the Hostile tests: a list of awkward text values, and strict readers for what a
 * server receives. readRequest splits one raw GET request, rejecting bare CR or LF and raw bytes.
 * queryOf takes what follows '?'. formFields rejects a malformed query before splitting it into
 * decoded name/value pairs. tags lists each HTML tag with its lower-cased name and entity-decoded
 * attributes.
 */
#include "hostile.h"

#include <QRegularExpression>

namespace Hostile {

// False as soon as one UTF-16 unit exceeds 0xFF, so any emoji's surrogates fail. Empty text gives
// true.
bool Value::latin1() const
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

QList<Value> values()
{
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString mixed = QStringLiteral("a&b=c#d%e+f g'h\"i<j>k\r\nl../");
    // The third field repeats the text. For the three values outside Latin-1, it holds their
    // numeric character reference form instead.
    const auto same = [](const char* name, const QString& text) { return Value{name, text, text}; };
    return {
        same("ampersand", QStringLiteral("pa&pass=evil")),
        same("equals", QStringLiteral("a=b")),
        same("hash", QStringLiteral("pa#ss")),
        same("percent", QStringLiteral("100%25%")),
        same("plus", QStringLiteral("a+b")),
        same("blank", QStringLiteral("a b")),
        same("single quote", QStringLiteral("l'eau")),
        same("double quote", QStringLiteral("dit \"oui\"")),
        same("angle brackets", QStringLiteral("<b>x</b>")),
        same("CR LF", QStringLiteral("a\r\nX-Injected: 1")),
        same("lone LF", QStringLiteral("a\nb")),
        same("NUL", nul),
        same("backslash", QStringLiteral("a\\b")),
        same("dot dot slash", QStringLiteral("../../x")),
        same("placeholders", QStringLiteral("$NRA$date")),
        same("e acute", QStringLiteral("café")),
        {"euro", QStringLiteral("5€"), QStringLiteral("5&#8364;")},
        {"japanese", QStringLiteral("日本"), QStringLiteral("&#26085;&#26412;")},
        {"emoji", QStringLiteral("a😀"), QStringLiteral("a&#128512;")},
        same("all at once", mixed),
    };
}

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// '+' becomes a space before percent decoding, so "a+b" reads "a b" while "%2B" stays a plus.
// Bytes are read as Latin-1.
QString decodeFormPart(QByteArray part)
{
    part.replace('+', ' ');
    return QString::fromLatin1(percentDecoded(part));
}

QString byteText(uchar byte)
{
    // Byte 10 gives "0x0a".
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

} // namespace

QByteArray percentDecoded(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both hex digits must be present, otherwise the '%' is copied as is: "100%25%" decodes to
        // "100%%".
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool formFields(const QByteArray& query, Fields& fields, QString& why)
{
    fields.clear();
    for (qsizetype i = 0; i < query.size(); ++i) {
        const auto byte = static_cast<uchar>(query[i]);
        // The whole query is checked before any field is read. Spaces, controls, non-ASCII bytes,
        // '#' and a '%' without two hex digits after it all fail, leaving the list empty.
        if (byte <= 0x20 || byte >= 0x7f || byte == '#') {
            why = QStringLiteral("raw byte %1 in the query").arg(byteText(byte));
            return false;
        }
        if (byte == '%' && (i + 2 >= query.size() || !isHex(query[i + 1]) || !isHex(query[i + 2]))) {
            why = QStringLiteral("a \"%\" that starts no escape");
            return false;
        }
    }
    if (query.isEmpty())
        return true;
    // Empty pairs are skipped, a pair without '=' gets a null value, and only the first '='
    // splits: "a=b=c" gives a and "b=c".
    for (const QByteArray& pair : query.split('&')) {
        if (pair.isEmpty())
            continue; // "a=1&&b=2" holds two fields for the scripts too
        const qsizetype equals = pair.indexOf('=');
        fields.append({decodeFormPart(equals < 0 ? pair : pair.left(equals)),
                       equals < 0 ? QString() : decodeFormPart(pair.mid(equals + 1))});
    }
    return true;
}

bool readRequest(const QByteArray& bytes, Request& request, QString& why)
{
    // The first blank line must end the bytes, so a body or a second request fails.
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0 || end + 4 != bytes.size()) {
        why = QStringLiteral("not one request ending at its blank line");
        return false;
    }
    // Keeping the last CR LF and splitting on LF leaves an empty final piece. Each remaining line
    // must hold exactly one CR, at its end, which catches both lone CR and lone LF.
    QList<QByteArray> lines = bytes.left(end + 2).split('\n');
    lines.removeLast(); // after the last CR LF
    for (QByteArray& line : lines) {
        if (!line.endsWith('\r') || line.count('\r') != 1) {
            why = QStringLiteral("a bare CR or LF");
            return false;
        }
        line.chop(1);
    }
    const QByteArray first = lines.takeFirst();
    // Exactly two spaces means the target holds no raw space. The failure text percent-encodes the
    // line, so control bytes stay readable.
    if (!first.startsWith("GET ") || !first.endsWith(" HTTP/1.1") || first.count(' ') != 2) {
        why = QStringLiteral("request line ") + QString::fromLatin1(first.toPercentEncoding(" /:?&="));
        return false;
    }
    // 4 skips "GET " and 9 drops " HTTP/1.1".
    request.target = first.mid(4, first.size() - 4 - 9);
    for (const char c : request.target) {
        const auto byte = static_cast<uchar>(c);
        if (byte <= 0x20 || byte >= 0x7f) {
            why = QStringLiteral("raw byte %1 in the target").arg(byteText(byte));
            return false;
        }
    }
    // Header lines are kept in order, CR removed, without further parsing.
    request.headers = lines;
    return true;
}

QByteArray queryOf(const QByteArray& target)
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

namespace {

QString decodeEntities(const QString& text)
{
    // Decimal and hex numeric references, plus amp, lt, gt and quot, are decoded. Any other
    // reference, such as &nbsp;, stays as written.
    static const QRegularExpression reference(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|amp|lt|gt|quot);"));
    QString out;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(done, match.capturedStart() - done);
        const QString name = match.captured(1);
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex = name.startsWith(QLatin1String("#x"));
            const char32_t code = hex ? name.mid(2).toUInt(nullptr, 16) : name.mid(1).toUInt();
            out += QString::fromUcs4(&code, 1);
        } else {
            out += name == QLatin1String("amp")  ? QStringLiteral("&")
                   : name == QLatin1String("lt") ? QStringLiteral("<")
                   : name == QLatin1String("gt") ? QStringLiteral(">")
                                                 : QStringLiteral("\"");
        }
        done = match.capturedEnd();
    }
    return out + text.mid(done);
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// Reads one attribute at `at` (past any blanks); false at the tag's end.
bool readAttribute(const QString& html, qsizetype& at, Tag& tag)
{
    // Skipping '/' too lets "<br/>" end without a bogus attribute.
    while (at < html.size() && (isSpace(html[at]) || html[at] == QLatin1Char('/')))
        ++at;
    if (at >= html.size() || html[at] == QLatin1Char('>'))
        return false;
    const qsizetype nameStart = at;
    while (at < html.size() && !isSpace(html[at]) && html[at] != QLatin1Char('=') &&
           html[at] != QLatin1Char('>'))
        ++at;
    const QString name = html.mid(nameStart, at - nameStart).toLower();
    QString value;
    if (at < html.size() && html[at] == QLatin1Char('=')) {
        ++at;
        const QChar quote = at < html.size() ? html[at] : QChar();
        // An unclosed quote takes the rest of the text as its value and moves past the end, which
        // ends the scan.
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            const qsizetype close = html.indexOf(quote, at + 1);
            const qsizetype stop = close < 0 ? html.size() : close;
            value = html.mid(at + 1, stop - at - 1);
            at = stop + 1;
        } else {
            const qsizetype start = at;
            while (at < html.size() && !isSpace(html[at]) && html[at] != QLatin1Char('>'))
                ++at;
            value = html.mid(start, at - start);
        }
    }
    // An attribute without '=' is kept with an empty value.
    tag.attributes.append({name, decodeEntities(value)});
    return true;
}

} // namespace

// With duplicate names, the first one wins. A missing name gives a null QString.
QString Tag::attribute(const QString& wanted) const
{
    for (const auto& [name, value] : attributes) {
        if (name == wanted)
            return value;
    }
    return QString();
}

char* toString(const Tag& tag)
{
    QString text = QLatin1Char('<') + tag.name;
    for (const auto& [name, value] : tag.attributes)
        text += QLatin1Char(' ') + name + QStringLiteral("=\"") + value + QLatin1Char('"');
    // QTest frees the string returned by toString with delete[], which qstrdup's allocation
    // allows.
    return qstrdup(text.append(QLatin1Char('>')).toUtf8().constData());
}

// Every '<' starts a tag, so closing tags come out with names like "/b". Text between tags is
// ignored, and a final '<' with nothing after it stops the loop.
QList<Tag> tags(const QString& html)
{
    QList<Tag> out;
    qsizetype at = html.indexOf(QLatin1Char('<'));
    while (at >= 0 && at + 1 < html.size()) {
        ++at;
        Tag tag;
        const qsizetype nameStart = at;
        while (at < html.size() && !isSpace(html[at]) && html[at] != QLatin1Char('>'))
            ++at;
        tag.name = html.mid(nameStart, at - nameStart).toLower();
        while (readAttribute(html, at, tag)) {
        }
        out.append(tag);
        at = html.indexOf(QLatin1Char('<'), at);
    }
    return out;
}

} // namespace Hostile
