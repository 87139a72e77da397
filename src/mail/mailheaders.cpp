#include "mail/mailheaders.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace MailHeaders {

namespace {

// Windows-1252's 0x80–0x9F (0 where it leaves a code unassigned).
constexpr char16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t latin9(uchar byte)
{
    switch (byte) {
    case 0xA4:
        return 0x20AC;
    case 0xA6:
        return 0x0160;
    case 0xA8:
        return 0x0161;
    case 0xB4:
        return 0x017D;
    case 0xB8:
        return 0x017E;
    case 0xBC:
        return 0x0152;
    case 0xBD:
        return 0x0153;
    case 0xBE:
        return 0x0178;
    default:
        return byte;
    }
}

enum class Charset { Unknown, Utf8, Latin1, Latin9, Cp1252 };

Charset charsetOf(QByteArray name)
{
    // RFC 2231 lets a language follow the charset: "utf-8*fr".
    const qsizetype star = name.indexOf('*');
    if (star >= 0)
        name.truncate(star);
    name = name.toLower();
    if (name == "utf-8" || name == "utf8")
        return Charset::Utf8;
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "us-ascii")
        return Charset::Latin1;
    if (name == "iso-8859-15" || name == "iso8859-15" || name == "latin9")
        return Charset::Latin9;
    if (name == "windows-1252" || name == "cp1252")
        return Charset::Cp1252;
    return Charset::Unknown;
}

QString toText(const QByteArray& bytes, Charset charset)
{
    switch (charset) {
    case Charset::Utf8: {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8(bytes);
    }
    case Charset::Latin9:
    case Charset::Cp1252: {
        QString text;
        text.reserve(bytes.size());
        for (const char c : bytes) {
            const auto byte = static_cast<uchar>(c);
            if (charset == Charset::Latin9)
                text += QChar(latin9(byte));
            else if (byte >= 0x80 && byte < 0xA0)
                text += QChar(Cp1252High[byte - 0x80] ? Cp1252High[byte - 0x80] : char16_t(0xFFFD));
            else
                text += QChar(byte);
        }
        return text;
    }
    case Charset::Latin1:
    case Charset::Unknown:
        break;
    }
    return QString::fromLatin1(bytes);
}

// Bytes outside encoded words: UTF-8 when they are some, else ISO-8859-1.
QString rawText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool fromQ(QByteArrayView text, QByteArray& out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            out += ' ';
        } else if (c == '=') {
            if (i + 2 >= text.size())
                return false;
            bool ok = false;
            const int byte = text.sliced(i + 1, 2).toByteArray().toInt(&ok, 16);
            if (!ok)
                return false;
            out += char(byte);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// The encoded word starting at `from` ("=?charset?enc?text?="): its end (after "?=") and its
// text, or -1 when there is none there or it cannot be decoded.
qsizetype encodedWord(const QByteArray& value, qsizetype from, QString& decoded)
{
    if (!QByteArrayView(value).sliced(from).startsWith("=?"))
        return -1;
    const qsizetype charsetEnd = value.indexOf('?', from + 2);
    if (charsetEnd < 0 || charsetEnd + 2 >= value.size() || value[charsetEnd + 2] != '?')
        return -1;
    const qsizetype textStart = charsetEnd + 3;
    const qsizetype end = value.indexOf("?=", textStart);
    if (end < 0)
        return -1;
    const QByteArrayView text = QByteArrayView(value).sliced(textStart, end - textStart);
    if (text.contains(' ') || text.contains('\t') || text.contains('?'))
        return -1;
    const Charset charset = charsetOf(value.mid(from + 2, charsetEnd - from - 2));
    if (charset == Charset::Unknown)
        return -1;
    QByteArray bytes;
    const char encoding = value[charsetEnd + 1];
    if (encoding == 'B' || encoding == 'b') {
        const auto result =
            QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            return -1;
        bytes = *result;
    } else if (encoding == 'Q' || encoding == 'q') {
        if (!fromQ(text, bytes))
            return -1;
    } else {
        return -1;
    }
    decoded = toText(bytes, charset);
    return end + 2;
}

QByteArray unfolded(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

QString cut(QString text)
{
    if (text.size() <= MaxChars)
        return text;
    text.truncate(MaxChars);
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

} // namespace

QString decode(const QByteArray& value)
{
    const QByteArray line = unfolded(value);
    QString out;
    qsizetype plainStart = 0;
    bool afterWord = false; // only blanks since the last encoded word
    for (qsizetype at = 0; at < line.size();) {
        QString word;
        const qsizetype end = line.at(at) == '=' ? encodedWord(line, at, word) : -1;
        if (end < 0) {
            ++at;
            continue;
        }
        const QByteArray between = line.mid(plainStart, at - plainStart);
        // Blanks between two encoded words belong to neither.
        if (!(afterWord && between.trimmed().isEmpty()))
            out += rawText(between);
        out += word;
        at = plainStart = end;
        afterWord = true;
    }
    out += rawText(line.mid(plainStart));
    for (QChar& c : out) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return out.simplified();
}

QString sender(const QByteArray& from)
{
    const QByteArray value = unfolded(from).trimmed();
    // The address's "<" is the first one outside a quoted display name.
    qsizetype open = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size() && open < 0; ++i) {
        if (value[i] == '\\' && quoted)
            ++i;
        else if (value[i] == '"')
            quoted = !quoted;
        else if (value[i] == '<' && !quoted)
            open = i;
    }
    if (open < 0)
        return decode(value);
    QByteArray name = value.left(open).trimmed();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) {
        QByteArray unquoted;
        for (qsizetype i = 1; i + 1 < name.size(); ++i) {
            if (name[i] == '\\' && i + 2 < name.size())
                ++i;
            unquoted += name[i];
        }
        name = unquoted;
    }
    const QString shown = decode(name);
    if (!shown.isEmpty())
        return shown;
    const qsizetype close = value.indexOf('>', open);
    return decode(value.mid(open + 1, close < 0 ? -1 : close - open - 1));
}

QByteArray field(const QByteArray& fields, const QByteArray& name)
{
    const QByteArray wanted = name.toLower() + ':';
    QByteArray found;
    bool inside = false;
    for (const QByteArray& line : fields.split('\n')) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        const bool continued = !bare.isEmpty() && (bare[0] == ' ' || bare[0] == '\t');
        if (inside && continued) {
            found += bare;
            continue;
        }
        if (inside)
            break;
        if (bare.toLower().startsWith(wanted)) {
            found = bare.mid(wanted.size());
            inside = true;
        }
    }
    return found.trimmed();
}

QString summary(const QByteArray& fields)
{
    const QByteArray bounded = fields.left(MaxFieldsBytes);
    QStringList parts;
    for (const QString& part :
         {cut(sender(field(bounded, "From"))), cut(decode(field(bounded, "Subject")))}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" — "));
}

QStringList summaries(const QList<int>& numbers, const QList<Imap::Response>& responses)
{
    QHash<int, QString> found;
    for (const Imap::Response& response : responses) {
        int number = 0;
        QByteArray fields;
        if (Imap::fetchedHeaders(response, number, fields) && numbers.contains(number) &&
            !found.contains(number))
            found.insert(number, summary(fields));
    }
    QList<int> newestFirst = numbers;
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<int>());
    QStringList out;
    for (const int number : std::as_const(newestFirst)) {
        const QString line = found.value(number);
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

} // namespace MailHeaders
