#pragma once

#include "widgets/waitcursor.h"

#include <QBuffer>
#include <QObject>

class HttpTransfer;
class QDialog;

// How a window fetches one page at a time: it owns the transfer, the reply buffer and the wait
// cursor, and reports the page or the failure. The cursor is pushed per request and released
// before either signal, or when the fetch is destroyed with its window.
class PageFetch : public QObject
{
    Q_OBJECT
public:
    explicit PageFetch(QObject* parent);

    // The subscriber site's `path` with the stored account as its query.
    void fetchAccountPage(const QString& path, const QString& referer = QString());
    // Any page, through the web request helper.
    void fetch(const QString& host, const QString& path, const QString& referer = QString());

    HttpTransfer* transfer() const { return m_http; }

signals:
    // The reply body read as Latin-1; never empty.
    void fetched(const QString& page);
    // A transfer failure (with its French reason) or an empty reply (empty reason).
    void failed(const QString& transferError);

private:
    void prepare();
    void onDone(bool error);

    HttpTransfer* m_http;
    QBuffer m_buffer;
    WaitCursor m_cursor;
};

// The usual end of a window whose page could not be read: the message over it, then closed.
void alertAndClose(QDialog* window, const QString& message);
