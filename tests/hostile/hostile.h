#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The values that try to change what they are put into, and the readers that take the
// program's output apart again without trusting it.
namespace Hostile {

struct Value
{
    const char* name;
    QString text;
    // What a query field carries once decoded: a character outside Latin-1 goes as "&#N;",
    // as browsers submit it from the provider's Latin-1 forms.
    QString querySent;
    bool latin1() const;
};

QList<Value> values();

using Fields = QList<QPair<QString, QString>>;

// The fields of a query the way the provider's scripts read it: split at "&", then at the
// first "=", "+" as a blank, "%XX" as a Latin-1 byte. False when a byte stands there raw that
// a server would cut or read otherwise (blanks, controls, "#", 8-bit bytes).
bool formFields(const QByteArray& query, Fields& fields, QString& why);

// "%XX" escapes decoded; a "%" that starts none stays, as servers leave it.
QByteArray percentDecoded(const QByteArray& text);

// One GET request as sent: its target and its header lines. False, with the reason, when the
// request line is not "GET <target> HTTP/1.1" with a target free of blanks, controls and
// 8-bit bytes, or when the bytes hold anything after the blank line.
struct Request
{
    QByteArray target;
    QList<QByteArray> headers;
};
bool readRequest(const QByteArray& bytes, Request& request, QString& why);

// The query of a target ("" when it has none).
QByteArray queryOf(const QByteArray& target);

// The tags of an HTML text in order, each with its attributes decoded ("&amp;", "&lt;",
// "&gt;", "&quot;", "&#39;" and numeric references), as a browser's tokenizer would read them.
struct Tag
{
    QString name;
    Fields attributes;
    QString attribute(const QString& name) const;
    bool operator==(const Tag& other) const { return name == other.name && attributes == other.attributes; }
};
QList<Tag> tags(const QString& html);
// For the test log.
char* toString(const Tag& tag);

} // namespace Hostile
