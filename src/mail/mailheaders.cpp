#include "mail/mailheaders.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace MailHeaders {

namespace {

// The charsets read, by the name Qt's converters know them; null for any other.
const char* charsetOf(QByteArray name)
{
    // RFC 2231 lets a language follow the charset: "utf-8*fr".
    const qsizetype star = name.indexOf('*');
    if (star >= 0)
        name.truncate(star);
    name = name.toLower();
    if (name == "utf-8" || name == "utf8")
        return "UTF-8";
    // US-ASCII is a part of it.
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "us-ascii")
        return "ISO-8859-1";
    if (name == "iso-8859-15" || name == "iso8859-15" || name == "latin9")
        return "ISO-8859-15";
    if (name == "windows-1252" || name == "cp1252")
        return "windows-1252";
    return nullptr;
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
    const char* charset = charsetOf(value.mid(from + 2, charsetEnd - from - 2));
    if (!charset)
        return -1;
    QStringDecoder decoder(charset);
    if (!decoder.isValid())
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
    decoded = decoder(bytes);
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
