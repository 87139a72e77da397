#include "mail/imapprotocol.h"

#include <QByteArrayView>

#include <algorithm>

namespace Imap {

bool needsLiteral(const QByteArray& value)
{
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r' || byte == '\n' || byte == 0 || byte >= 0x80)
            return true;
    }
    return false;
}

QByteArray quoted(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size() + 2);
    out += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

QByteArrayList command(const QByteArray& tag, const QByteArray& verb, const QByteArrayList& astrings)
{
    QByteArrayList pieces;
    QByteArray current = tag + ' ' + verb;
    for (const QByteArray& value : astrings) {
        current += ' ';
        if (needsLiteral(value)) {
            current += '{' + QByteArray::number(value.size()) + "}\r\n";
            pieces << current;
            current = value;
        } else {
            current += quoted(value);
        }
    }
    pieces << current + "\r\n";
    return pieces;
}

namespace {

QByteArrayView nextToken(QByteArrayView& rest)
{
    const qsizetype blank = rest.indexOf(' ');
    const QByteArrayView token = blank < 0 ? rest : rest.first(blank);
    rest = blank < 0 ? QByteArrayView() : rest.sliced(blank + 1);
    return token;
}

Status statusOf(QByteArrayView word)
{
    const QByteArray upper = word.toByteArray().toUpper();
    if (upper == "OK")
        return Status::Ok;
    if (upper == "NO")
        return Status::No;
    if (upper == "BAD")
        return Status::Bad;
    if (upper == "BYE")
        return Status::Bye;
    if (upper == "PREAUTH")
        return Status::PreAuth;
    return Status::None;
}

QSet<QByteArray> upperWords(QByteArrayView words)
{
    QSet<QByteArray> out;
    for (const QByteArray& word : words.toByteArray().toUpper().split(' ')) {
        if (!word.isEmpty())
            out.insert(word);
    }
    return out;
}

// The size announced by a "{n}" at the end of the line [from, end), or -1.
qint64 literalAt(const QByteArray& buffer, int from, int end)
{
    if (end > from && buffer[end - 1] == '\r')
        --end;
    if (end <= from || buffer[end - 1] != '}')
        return -1;
    const int open = buffer.lastIndexOf('{', end - 1);
    if (open < from || open + 1 >= end - 1)
        return -1;
    bool ok = false;
    const qint64 size = QByteArrayView(buffer).sliced(open + 1, end - 2 - open).toLongLong(&ok);
    return ok && size >= 0 ? size : -1;
}

} // namespace

Response parse(const QByteArray& line)
{
    Response response;
    QByteArrayView rest(line);
    response.tag = nextToken(rest).toByteArray();
    if (response.tag != "+") {
        QByteArrayView afterStatus = rest;
        response.status = statusOf(nextToken(afterStatus));
        if (response.status != Status::None)
            rest = afterStatus;
    }
    response.text = rest.toByteArray();
    return response;
}

void ResponseReader::feed(const QByteArray& bytes)
{
    m_buffer += bytes;
}

bool ResponseReader::next(QByteArray& response)
{
    while (!m_overflow) {
        const int lineEnd = m_buffer.indexOf('\n', m_scanned);
        if (lineEnd < 0) {
            m_overflow = m_buffer.size() > MaxResponse;
            return false;
        }
        const qint64 literal = literalAt(m_buffer, m_scanned, lineEnd);
        if (literal >= 0) {
            if (lineEnd + 1 + literal > MaxResponse) {
                m_overflow = true;
                return false;
            }
            if (m_buffer.size() < lineEnd + 1 + literal)
                return false;
            m_scanned = lineEnd + 1 + static_cast<int>(literal);
            continue;
        }
        const int keep = lineEnd > 0 && m_buffer[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
        response = m_buffer.left(keep);
        m_buffer.remove(0, lineEnd + 1);
        m_scanned = 0;
        return true;
    }
    return false;
}

QSet<QByteArray> capabilities(const Response& response)
{
    QByteArrayView rest(response.text);
    if (response.status == Status::None) {
        if (response.tag != "*" || nextToken(rest).toByteArray().toUpper() != "CAPABILITY")
            return {};
        return upperWords(rest);
    }
    static const QByteArray code("[CAPABILITY ");
    if (!response.text.toUpper().startsWith(code))
        return {};
    const int close = response.text.indexOf(']');
    if (close < 0)
        return {};
    return upperWords(QByteArrayView(response.text).sliced(code.size(), close - code.size()));
}

int searchCount(const Response& response)
{
    if (response.tag != "*" || response.status != Status::None)
        return -1;
    QByteArrayView rest(response.text);
    if (nextToken(rest).toByteArray().toUpper() != "SEARCH")
        return -1;
    int count = 0;
    while (!rest.isEmpty()) {
        if (!nextToken(rest).isEmpty())
            ++count;
    }
    return count;
}

QList<int> searchNumbers(const Response& response)
{
    QList<int> numbers;
    if (searchCount(response) <= 0)
        return numbers;
    QByteArrayView rest(response.text);
    nextToken(rest); // SEARCH
    while (!rest.isEmpty()) {
        bool ok = false;
        const int number = nextToken(rest).toInt(&ok);
        if (ok && number > 0)
            numbers << number;
    }
    return numbers;
}

QByteArray fetchHeadersVerb(const QList<int>& numbers)
{
    if (numbers.isEmpty())
        return {};
    QByteArrayList set;
    for (const int number : numbers)
        set << QByteArray::number(number);
    return "FETCH " + set.join(',') + " (BODY.PEEK[HEADER.FIELDS (FROM SUBJECT)])";
}

bool fetchedHeaders(const Response& response, int& number, QByteArray& fields)
{
    if (response.tag != "*" || response.status != Status::None)
        return false;
    QByteArrayView rest(response.text);
    bool ok = false;
    number = nextToken(rest).toInt(&ok);
    if (!ok || number <= 0 || nextToken(rest).toByteArray().toUpper() != "FETCH")
        return false;
    static const QByteArray item("BODY[HEADER.FIELDS (FROM SUBJECT)] ");
    const qsizetype at = rest.toByteArray().toUpper().indexOf(item);
    if (at < 0)
        return false;
    QByteArrayView value = rest.sliced(at + item.size());
    if (value.startsWith('{')) {
        const qsizetype close = value.indexOf('}');
        const qsizetype size = close < 0 ? -1 : value.sliced(1, close - 1).toLongLong(&ok);
        // The reader made sure the announced bytes follow the line's CR LF.
        qsizetype start = close + 1;
        if (value.sliced(start).startsWith("\r\n"))
            start += 2;
        else if (value.sliced(start).startsWith('\n'))
            start += 1;
        if (!ok || size < 0 || start + size > value.size())
            return false;
        fields = value.sliced(start, size).toByteArray();
        return true;
    }
    if (value.startsWith('"')) {
        fields.clear();
        for (qsizetype i = 1; i < value.size(); ++i) {
            if (value[i] == '"')
                return true;
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            fields += value[i];
        }
        return false;
    }
    if (value.toByteArray().toUpper().startsWith("NIL")) {
        fields.clear();
        return true;
    }
    return false;
}

QList<int> newest(const QList<int>& now, const QList<int>& before, int count)
{
    const QSet<int> known(before.cbegin(), before.cend());
    QList<int> fresh;
    for (const int number : now) {
        if (!known.contains(number))
            fresh << number;
    }
    std::sort(fresh.begin(), fresh.end());
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
    return fresh.mid(qMax<qsizetype>(0, fresh.size() - count));
}

} // namespace Imap
