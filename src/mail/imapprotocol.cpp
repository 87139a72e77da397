#include "mail/imapprotocol.h"

#include <QByteArrayView>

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

} // namespace Imap
