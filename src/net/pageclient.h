#pragma once

#include "net/accountpage.h"
#include "net/httptransfer.h"
#include "net/webrequest.h"

#include <QBuffer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class PageClient;

// What one request may differ in from the others of its window.
struct RequestOptions
{
    // Sent only without a proxy, and only when not empty.
    QString referer;
    // A longer body fails the request instead of being kept.
    qint64 maxBodySize = HttpTransfer::DefaultMaxBodySize;
    // A request not answered in full within this long fails.
    int deadlineMs = HttpTransfer::DefaultDeadlineMs;
    // Only the transfer itself matters (its duration, its progress): nothing keeps the body.
    bool discardBody = false;
};

// The outcome of one request. It reports finished() once, whether it failed or not, and is
// deleted soon after: read it in that handler. Deleting it earlier cancels its request.
class PageReply : public QObject
{
    Q_OBJECT
public:
    ~PageReply() override;

    bool isFinished() const { return m_finished; }
    // The transfer failed; errorString() says why, in French for the user.
    bool failed() const { return m_failed; }
    // Why the transfer failed, or, when it did not but the server answered with another status
    // than 2xx, that status, in French for the user.
    QString errorString() const { return m_errorString; }
    // The status of the response (0 when none came), the body's length it announced (-1 when
    // none) and how many bytes of the body came, kept or not.
    int status() const { return m_status; }
    qint64 contentLength() const { return m_contentLength; }
    qint64 bodySize() const { return m_bodySize; }
    // Finished without a transfer failure, with a 2xx status: what came is what was asked
    // for, not the server's page about an error or a redirect elsewhere.
    bool succeeded() const { return m_finished && !m_failed && m_status >= 200 && m_status < 300; }
    // The body as received: an HTTP error status still has one.
    QByteArray body() const { return m_body.data(); }
    // The proxy refused our credentials (its 407): the proxy's settings need the user, not
    // the page's server.
    bool proxyRefused() const { return m_failure == HttpTransfer::Failure::ProxyAuthentication; }
    // The body read as Latin-1, the providers' pages' encoding.
    QString page() const { return QString::fromLatin1(m_body.data()); }
    // Finished with a body: what a window can read a page from.
    bool hasPage() const { return m_finished && !m_failed && !m_body.data().isEmpty(); }

signals:
    // total is 0 while the length of the body is unknown.
    void progress(int done, int total);
    void finished();

private:
    friend class PageClient;
    explicit PageReply(PageClient* client);

    PageClient* m_client;
    HttpTransfer* m_http = nullptr; // while the request runs
    QBuffer m_body;
    bool m_finished = false;
    bool m_failed = false;
    HttpTransfer::Failure m_failure = HttpTransfer::Failure::None;
    QString m_errorString;
    int m_status = 0;
    qint64 m_contentLength = -1;
    qint64 m_bodySize = 0;
    // Where the request went, for the redirects it may follow.
    Site m_site;
    QString m_path;
    RequestOptions m_options;
    int m_redirects = 0;
};

// How a window fetches pages: each request gets its own reply, which fails or finishes on its
// own whatever the window's other requests do. The proxy and the account are the values the
// window was built with, so settings changed meanwhile apply from the next window on.
class PageClient : public QObject
{
    Q_OBJECT
public:
    explicit PageClient(const ProxySetting& proxy, const Account& account = Account(),
                        QObject* parent = nullptr);
    ~PageClient() override;

    // For the requests made from now on: a window that outlives a change of settings takes the
    // new ones when it starts loading again.
    void setConnection(const ProxySetting& proxy, const Account& account);
    const Account& account() const { return m_account; }

    // A GET of `path` from `site`. A redirect to https on the same host is followed, at most
    // MaxRedirects in a row; any other redirect is delivered as it came.
    PageReply* get(const Site& site, const QString& path, const RequestOptions& options = RequestOptions());
    static constexpr int MaxRedirects = 5;
    // The subscriber site's `path` with the account as its query, "?login=…&pass=…".
    PageReply* getAccountPage(const QString& path, const RequestOptions& options = RequestOptions());

    // Cancels every request under way, deleting their replies.
    void abort();

    // Some reply has not finished yet.
    bool isBusy() const { return !m_running.isEmpty(); }

    // A request that receives nothing for this long fails (30 seconds unless set).
    void setStallTimeout(int ms);

signals:
    // From the first request under way to the moment none is; false comes before the last
    // reply's finished(), so what its handler shows is not under a wait cursor.
    void busyChanged(bool busy);
    // Each reply as its request is queued, and again after its own finished().
    void started(PageReply* reply);
    void finished(PageReply* reply);

private:
    friend class PageReply;
    HttpTransfer* idleTransfer();
    void onDone(HttpTransfer* http, bool error);
    void send(HttpTransfer* http, PageReply* reply, const QString& path);
    bool followRedirect(HttpTransfer* http, PageReply* reply);
    void cancel(PageReply* reply);

    ProxySetting m_proxy;
    Account m_account;
    int m_stallMs = HttpTransfer::DefaultStallMs;
    // One transfer per request under way, kept for the next so its connection is reused.
    QList<HttpTransfer*> m_transfers;
    QHash<HttpTransfer*, PageReply*> m_running;
};
