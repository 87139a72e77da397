/*
 * Fuzzes the header readers with raw fields. It checks the summary's length bound and that it has
 * no line breaks. It then wraps the same bytes as a FETCH literal and checks that the parser gives
 * them back whole and that the summary built from that response equals the direct one.
 */
#include "fuzzinput.h"

#include "mail/imapprotocol.h"
#include "mail/mailheaders.h"

// The bytes are a message's header fields as a server may send them, also wrapped in the FETCH
// response that carries them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray fields = fuzz::bytes(data, size);
    const QString summary = MailHeaders::summary(fields);
    fuzz::check(summary.size() <= 2 * MailHeaders::MaxChars + 3, "a summary longer than its two cut parts");
    fuzz::check(!summary.contains(QLatin1Char('\n')) && !summary.contains(QLatin1Char('\r')),
                "a line break in a summary");
    MailHeaders::decode(fields);
    MailHeaders::sender(fields);

    // The literal's announced size is the exact byte count of the fields, so any CRLF, brace or
    // parenthesis inside them must be read as data.
    const Imap::Response response = Imap::parse("* 1 FETCH (BODY[HEADER.FIELDS (FROM SUBJECT)] {" +
                                                QByteArray::number(fields.size()) + "}\r\n" + fields + ")");
    int number = 0;
    QByteArray carried;
    fuzz::check(Imap::fetchedHeaders(response, number, carried) && number == 1 && carried == fields,
                "a literal not read back whole");
    // An empty direct summary must give an empty list, not a list holding one empty string.
    fuzz::check(MailHeaders::summaries({1}, {response}) ==
                    (summary.isEmpty() ? QStringList() : QStringList{summary}),
                "the FETCH summary differs from the fields' own");
    return 0;
}
