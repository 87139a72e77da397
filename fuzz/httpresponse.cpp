#include "fuzzinput.h"

#include "net/httpparser.h"

namespace {

// What the transfer keeps of each response it reads.
struct Message
{
    int status = 0;
    QList<HttpParser::Header> headers;
    qint64 contentLength = -1;
    bool keepAlive = false;
    QByteArray body;

    bool operator==(const Message& o) const
    {
        return status == o.status && headers == o.headers && contentLength == o.contentLength &&
               keepAlive == o.keepAlive && body == o.body;
    }
};

struct Reading
{
    QList<Message> messages;
    bool error = false;
    bool complete = false; // the last message ended, by its length or by the close
    QByteArray partialBody;
};

// Drives the parser as the transfer does: interim answers are skipped, a complete answer ends
// the reading of the connection, and a close ends a body that runs until it.
Reading read(const QByteArray& stream, const QList<qsizetype>& cuts)
{
    Reading r;
    HttpParser parser(HttpParser::Kind::Response);
    qsizetype from = 0;
    for (int i = 0; i <= cuts.size() && !r.error && !r.complete; ++i) {
        const qsizetype to = i < cuts.size() ? cuts[i] : stream.size();
        qsizetype pos = from;
        for (;;) {
            pos += parser.feed(stream.constData() + pos, to - pos);
            r.partialBody += parser.takeBody();
            if (parser.hasError()) {
                r.error = true;
                break;
            }
            if (!parser.messageComplete())
                break;
            r.messages << Message{parser.statusCode(), parser.headers(), parser.contentLength(),
                                  parser.keepAlive(), r.partialBody};
            r.partialBody.clear();
            const int status = parser.statusCode();
            if (status < 100 || status >= 200) {
                r.complete = true;
                break;
            }
            parser.nextMessage();
        }
        fuzz::check(r.error || r.complete || pos == to, "bytes left unread without a reason");
        from = to;
    }
    if (!r.error && !r.complete) {
        parser.finish();
        r.partialBody += parser.takeBody();
        r.error = parser.hasError();
        r.complete = parser.messageComplete();
    }
    return r;
}

} // namespace

// The first two bytes choose where the stream is cut in two; the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray stream = fuzz::bytes(data + 2, size - 2);
    const qsizetype cut = stream.isEmpty() ? 0 : ((data[0] << 8) | data[1]) % (stream.size() + 1);
    const Reading whole = read(stream, {});
    const Reading split = read(stream, {cut});
    fuzz::check(whole.error == split.error, "an error that depends on where the bytes were cut");
    if (!whole.error) {
        fuzz::check(whole.complete == split.complete && whole.messages == split.messages &&
                        whole.partialBody == split.partialBody,
                    "a response that depends on where the bytes were cut");
    }
    return 0;
}
