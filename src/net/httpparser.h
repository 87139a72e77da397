#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// A thin adapter over libhttp-parser: bytes in, one HTTP message at a time out.
// It stops right after each complete message, so that whoever drives it deals with one
// response (or request) before bytes of the next one are looked at.
class HttpParser
{
public:
    enum class Kind { Request, Response };
    using Header = QPair<QByteArray, QByteArray>;

    explicit HttpParser(Kind kind);
    ~HttpParser();
    HttpParser(const HttpParser&) = delete;
    HttpParser& operator=(const HttpParser&) = delete;

    // Parses bytes until the current message completes or an error shows up; returns how
    // many bytes were used. Bytes left over belong to the next message: call nextMessage()
    // and feed them again.
    qsizetype feed(const char* data, qsizetype size);
    qsizetype feed(const QByteArray& data) { return feed(data.constData(), data.size()); }
    // The peer closed the connection: completes a body that runs until the close;
    // anything else left half-way becomes an error.
    void finish();
    // The messages have headers only, whatever they announce: a proxy's answer to CONNECT,
    // after which the connection belongs to the tunnel.
    void setNoBody(bool noBody) { m_noBody = noBody; }
    // Forgets the completed message and waits for the next one.
    void nextMessage();

    bool hasError() const;
    // Developer-facing text from the library, e.g. "invalid constant string".
    QString errorText() const;
    bool started() const { return m_started; }
    bool headersComplete() const { return m_headersComplete; }
    bool messageComplete() const { return m_messageComplete; }

    // Response side.
    int statusCode() const;
    // Request side.
    QByteArray method() const;
    QByteArray url() const { return m_url; }

    QList<Header> headers() const { return m_headers; }
    // First header of that name, compared without letter case; null when absent.
    QByteArray header(const QByteArray& name) const;
    // -1 when the message does not announce its length.
    qint64 contentLength() const { return m_contentLength; }
    // Whether the connection may carry another message after this one.
    bool keepAlive() const { return m_keepAlive; }
    // Body bytes that arrived since the last call.
    QByteArray takeBody();

private:
    struct Impl;
    friend struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_started = false;
    bool m_headersComplete = false;
    bool m_noBody = false;
    bool m_messageComplete = false;
    bool m_lastWasValue = false;
    bool m_keepAlive = false;
    qint64 m_contentLength = -1;
    QByteArray m_url;
    QList<Header> m_headers;
    QByteArray m_body;
};
