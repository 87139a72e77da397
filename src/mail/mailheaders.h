#pragma once

#include "mail/imapprotocol.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Who wrote a message and about what, as a notification line, from the raw "From" and "Subject"
// header fields a server sends (without any socket).
namespace MailHeaders {

// More of a message's header fields than this is not read.
constexpr int MaxFieldsBytes = 4096;
// A sender or a subject is cut there.
constexpr int MaxChars = 80;

// A header field's value as the user reads it: unfolded, its encoded words ("=?charset?B|Q?...?=")
// decoded for UTF-8, ISO-8859-1, ISO-8859-15 and Windows-1252 (in any other charset, or when
// malformed, left as they are), other 8-bit bytes read as UTF-8 when they are some, else as
// ISO-8859-1; controls become blanks.
QString decode(const QByteArray& value);

// The display name of a "From" value, or its address when it has none; decoded.
QString sender(const QByteArray& from);

// The value of one field (case-insensitive name, without the colon) among header fields,
// unfolded, still encoded; empty when missing.
QByteArray field(const QByteArray& fields, const QByteArray& name);

// "sender — subject" from a message's header fields, each part cut at MaxChars; a missing
// part is left out. Plain text: whoever shows it as markup escapes it.
QString summary(const QByteArray& fields);

// The summaries of the messages `numbers` found among a FETCH's responses, newest first;
// a message the server did not describe is left out.
QStringList summaries(const QList<int>& numbers, const QList<Imap::Response>& responses);

} // namespace MailHeaders
