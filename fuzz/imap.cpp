#include "fuzzinput.h"

#include "mail/imapprotocol.h"

#include <QList>

namespace {

struct Reading
{
    QByteArrayList responses;
    bool overflowed = false;
};

// Reads the stream as the session does: what has come so far, then every complete response.
Reading read(const QByteArray& stream, qsizetype chunk)
{
    Reading reading;
    Imap::ResponseReader reader;
    for (qsizetype at = 0; at < stream.size() && !reader.overflowed(); at += chunk) {
        reader.feed(stream.mid(at, chunk));
        QByteArray response;
        while (reader.next(response))
            reading.responses << response;
    }
    reading.overflowed = reader.overflowed();
    return reading;
}

} // namespace

// The first byte sets the size of the pieces the stream arrives in; the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray stream = fuzz::bytes(data + 1, size - 1);
    const Reading whole = read(stream, qMax<qsizetype>(1, stream.size()));
    const Reading pieces = read(stream, 1 + data[0] % 64);
    fuzz::check(whole.responses == pieces.responses && whole.overflowed == pieces.overflowed,
                "the responses depend on how the stream was cut");
    for (const QByteArray& line : whole.responses) {
        fuzz::check(line.size() <= Imap::ResponseReader::MaxResponse, "a response over the limit");
        const Imap::Response response = Imap::parse(line);
        Imap::capabilities(response);
        fuzz::check(Imap::searchCount(response) >= -1, "a negative count");
    }
    Imap::parse(stream);
    return 0;
}
