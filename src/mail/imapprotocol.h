#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QSet>

// The client side of the few IMAP exchanges the mail checker needs, without any socket:
// building commands and cutting the server's byte stream into responses.
namespace Imap {

// An astring argument: a quoted string, or a synchronising literal when the bytes cannot
// stand between quotes (CR, LF, NUL or 8-bit bytes).
QByteArray quoted(const QByteArray& value);
bool needsLiteral(const QByteArray& value);

// A command as the pieces to send: after each piece but the last the client waits for the
// server's continuation ("+ ...") before sending the next one. Every piece that ends the
// command or announces a literal ends with CR LF.
QByteArrayList command(const QByteArray& tag, const QByteArray& verb, const QByteArrayList& astrings = {});

enum class Status { None, Ok, No, Bad, Bye, PreAuth };

// One server response: the first line without its CR LF, literals included inline.
struct Response
{
    QByteArray tag; // "*", "+" or the command's tag
    Status status = Status::None;
    QByteArray text;
};

Response parse(const QByteArray& line);

// Cuts a byte stream into complete responses; a line announcing a literal ("{n}") goes on
// after the n bytes that follow it.
class ResponseReader
{
public:
    // Past this size a response is refused rather than buffered without end.
    static constexpr int MaxResponse = 1 << 20;

    void feed(const QByteArray& bytes);
    // Takes the next complete response; false when none is complete yet.
    bool next(QByteArray& response);
    bool overflowed() const { return m_overflow; }

private:
    QByteArray m_buffer;
    int m_scanned = 0; // bytes of m_buffer known to belong to the response being read
    bool m_overflow = false;
};

// The capability names (upper case) of a "* CAPABILITY ..." response or of a status
// response carrying a "[CAPABILITY ...]" code, as the greeting often does.
QSet<QByteArray> capabilities(const Response& response);

// The number of message numbers in a "* SEARCH ..." response; -1 when it is not one.
int searchCount(const Response& response);
// The message numbers of a "* SEARCH ..." response (what is not one is skipped).
QList<int> searchNumbers(const Response& response);

// The command that reads who wrote these messages and about what, without marking them read;
// empty for no messages.
QByteArray fetchHeadersVerb(const QList<int>& numbers);
// The header fields a "* <n> FETCH (BODY[HEADER.FIELDS (FROM SUBJECT)] ...)" response carries
// (a literal or a quoted string); false when it is not one.
bool fetchedHeaders(const Response& response, int& number, QByteArray& fields);

// The newest `count` numbers of `now` that are not in `before`, oldest first.
QList<int> newest(const QList<int>& now, const QList<int>& before, int count);

} // namespace Imap
