/*
 * Wraps the callback-driven C parser in an object that collects one message's URL, headers and
 * body. Impl owns the library's parser and its settings table. Each static callback finds the
 * HttpParser through parser.data and writes into that object's fields. feed() runs the library
 * until onMessageComplete pauses it; the caller then reads the results, and nextMessage() resets
 * both the library state and the collected fields before the remaining bytes are fed.
 */
#include "net/httpparser.h"

#include <http_parser.h>

struct HttpParser::Impl
{
    http_parser parser;
    http_parser_settings settings;
    Kind kind;

    // init() stores the HttpParser in parser.data, which is how every callback reaches the fields.
    static HttpParser* owner(http_parser* p) { return static_cast<HttpParser*>(p->data); }

    static int onMessageBegin(http_parser* p)
    {
        owner(p)->m_started = true;
        return 0;
    }

    static int onUrl(http_parser* p, const char* at, size_t length)
    {
        owner(p)->m_url.append(at, static_cast<qsizetype>(length));
        return 0;
    }

    // The library may split a name or a value across calls, whenever the bytes do.
    static int onHeaderField(http_parser* p, const char* at, size_t length)
    {
        HttpParser* self = owner(p);
        // A new header starts on the first field, or when a value came before this field.
        // Consecutive field calls extend the same name: "Cont" and then "ent-Type" in two reads
        // give one name, "Content-Type".
        if (self->m_headers.isEmpty() || self->m_lastWasValue)
            self->m_headers.append(Header());
        self->m_headers.last().first.append(at, static_cast<qsizetype>(length));
        self->m_lastWasValue = false;
        return 0;
    }

    static int onHeaderValue(http_parser* p, const char* at, size_t length)
    {
        HttpParser* self = owner(p);
        // The bytes are appended to the header that onHeaderField opened most recently, so a value
        // split across reads joins up the same way a name does.
        self->m_headers.last().second.append(at, static_cast<qsizetype>(length));
        self->m_lastWasValue = true;
        return 0;
    }

    // The library counts content_length down while the body arrives: keep what was announced.
    static int onHeadersComplete(http_parser* p)
    {
        HttpParser* self = owner(p);
        self->m_headersComplete = true;
        // Under chunked transfer, any announced length is ignored and the length stays -1.
        const bool announced = (p->flags & F_CONTENTLENGTH) && !(p->flags & F_CHUNKED);
        self->m_contentLength = announced ? static_cast<qint64>(p->content_length) : -1;
        // The library decides this from the HTTP version and the message's headers.
        self->m_keepAlive = http_should_keep_alive(p) != 0;
        // Interim (1xx), 204 and 304 answers have no body whatever length they announce:
        // reading one would swallow the next message or wait for bytes that never come.
        const unsigned status = p->status_code;
        // Returning 1 from this callback tells the library to skip the body. With setNoBody, a
        // CONNECT answer such as a 200 without any length therefore completes at its headers.
        if (p->type == HTTP_RESPONSE &&
            (self->m_noBody || status / 100 == 1 || status == 204 || status == 304)) {
            self->m_contentLength = 0;
            return 1;
        }
        return 0;
    }

    static int onBody(http_parser* p, const char* at, size_t length)
    {
        owner(p)->m_body.append(at, static_cast<qsizetype>(length));
        return 0;
    }

    // Pausing makes http_parser_execute return right after this message.
    static int onMessageComplete(http_parser* p)
    {
        owner(p)->m_messageComplete = true;
        // Pausing puts the parser in HPE_PAUSED, which hasError() does not count as an error.
        http_parser_pause(p, 1);
        return 0;
    }

    void init(HttpParser* self)
    {
        // Re-initialising also clears the pause and any earlier error, which nextMessage() depends
        // on.
        http_parser_init(&parser, kind == Kind::Request ? HTTP_REQUEST : HTTP_RESPONSE);
        parser.data = self;
    }
};

// Callbacks left unset stay null after http_parser_settings_init, so the library skips those
// events.
HttpParser::HttpParser(Kind kind) : m_impl(std::make_unique<Impl>())
{
    m_impl->kind = kind;
    http_parser_settings_init(&m_impl->settings);
    m_impl->settings.on_message_begin = &Impl::onMessageBegin;
    m_impl->settings.on_url = &Impl::onUrl;
    m_impl->settings.on_header_field = &Impl::onHeaderField;
    m_impl->settings.on_header_value = &Impl::onHeaderValue;
    m_impl->settings.on_headers_complete = &Impl::onHeadersComplete;
    m_impl->settings.on_body = &Impl::onBody;
    m_impl->settings.on_message_complete = &Impl::onMessageComplete;
    m_impl->init(this);
}

HttpParser::~HttpParser() = default;

qsizetype HttpParser::feed(const char* data, qsizetype size)
{
    // Once a message is complete, feed returns 0 until nextMessage() is called. A zero size never
    // reaches the library, because a zero-length execute means end of input there.
    if (m_messageComplete || hasError() || size <= 0)
        return 0;
    const size_t used =
        http_parser_execute(&m_impl->parser, &m_impl->settings, data, static_cast<size_t>(size));
    return static_cast<qsizetype>(used);
}

void HttpParser::finish()
{
    if (m_messageComplete || hasError())
        return;
    // A zero-length execute is the library's end-of-stream signal: a body that runs to the close
    // completes, and a message left half-way sets an error.
    http_parser_execute(&m_impl->parser, &m_impl->settings, nullptr, 0);
    // A close before the first byte of a message is no error for the library; for us a
    // message was expected, so whoever calls this decides from messageComplete().
}

void HttpParser::nextMessage()
{
    m_impl->init(this);
    m_started = false;
    m_headersComplete = false;
    m_messageComplete = false;
    m_lastWasValue = false;
    m_contentLength = -1;
    m_keepAlive = false;
    m_url.clear();
    m_headers.clear();
    m_body.clear();
}

bool HttpParser::hasError() const
{
    const auto error = static_cast<http_errno>(m_impl->parser.http_errno);
    // Every completed message leaves the parser in HPE_PAUSED, so that state counts as success.
    return error != HPE_OK && error != HPE_PAUSED;
}

QString HttpParser::errorText() const
{
    if (!hasError())
        return QString();
    return QString::fromLatin1(http_errno_description(static_cast<http_errno>(m_impl->parser.http_errno)));
}

int HttpParser::statusCode() const
{
    // Before the headers are complete, the answer is 0 rather than a partial status.
    return m_headersComplete ? static_cast<int>(m_impl->parser.status_code) : 0;
}

QByteArray HttpParser::method() const
{
    if (!m_headersComplete)
        return QByteArray();
    return QByteArray(http_method_str(static_cast<http_method>(m_impl->parser.method)));
}

QByteArray HttpParser::header(const QByteArray& name) const
{
    for (const Header& h : m_headers) {
        // The first match wins, so for a repeated header only its first value is returned.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

QByteArray HttpParser::takeBody()
{
    QByteArray body;
    // swap hands over the buffer and leaves m_body empty, so each call returns only the bytes that
    // arrived since the previous call.
    body.swap(m_body);
    return body;
}
