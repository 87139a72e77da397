/*
 * Maps each page request onto an HttpTransfer of its own, reusing transfers that no reply holds.
 * get() takes an idle transfer, builds a PageReply and records the pair in m_running. The
 * transfer's done() returns through onDone(), which either resends the same reply for an https
 * redirect on the same host, or copies the outcome into the reply, emits the signals and schedules
 * the reply's deletion. Deleting a reply early runs cancel(), which unlinks the reply and aborts
 * its transfer; abort() does this for every running reply.
 */
#include "net/pageclient.h"

#include <QPointer>
#include <QUrl>

PageReply::PageReply(PageClient* client) : QObject(client), m_client(client) {}

PageReply::~PageReply()
{
    // m_http is set only while the request runs, and onDone and the client's destructor clear it,
    // so a finished reply, or one that outlives its client, touches no transfer.
    if (m_client && m_http)
        m_client->cancel(this);
}

PageClient::PageClient(const ProxySetting& proxy, const Account& account, QObject* parent)
    : QObject(parent), m_proxy(proxy), m_account(account)
{
    // Most windows ask one page at a time: their one transfer is there from the start.
    idleTransfer();
}

PageClient::~PageClient()
{
    // The replies go with us, as our children: they have no one left to tell.
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        it.key()->abort();
        // Clearing both links stops each reply's destructor, which runs when Qt deletes the
        // children afterwards, from calling cancel() on a client being destroyed.
        it.value()->m_client = nullptr;
        it.value()->m_http = nullptr;
    }
    m_running.clear();
}

void PageClient::setConnection(const ProxySetting& proxy, const Account& account)
{
    m_proxy = proxy;
    m_account = account;
}

void PageClient::setStallTimeout(int ms)
{
    m_stallMs = ms;
    for (HttpTransfer* http : std::as_const(m_transfers))
        http->setStallTimeout(ms);
}

HttpTransfer* PageClient::idleTransfer()
{
    // A transfer is idle when no reply holds it in m_running; the first idle one is handed out
    // again.
    for (HttpTransfer* http : std::as_const(m_transfers)) {
        if (!m_running.contains(http))
            return http;
    }
    auto* http = new HttpTransfer(this);
    http->setStallTimeout(m_stallMs);
    // The lambdas capture the transfer so onDone knows which request it carries; progress for a
    // transfer with no running reply gets null from value() and is dropped.
    connect(http, &HttpTransfer::done, this, [this, http](bool error) { onDone(http, error); });
    connect(http, &HttpTransfer::dataReadProgress, this, [this, http](int done, int total) {
        if (PageReply* reply = m_running.value(http))
            emit reply->progress(done, total);
    });
    m_transfers.append(http);
    return http;
}

PageReply* PageClient::get(const Site& site, const QString& path, const RequestOptions& options)
{
    HttpTransfer* http = idleTransfer();
    // Set on every request, because a reused transfer would otherwise keep the previous request's
    // limits.
    http->setMaxBodySize(options.maxBodySize);
    http->setDeadline(options.deadlineMs);
    auto* reply = new PageReply(this);
    reply->m_http = http;
    reply->m_site = site;
    reply->m_options = options;
    // Checked before the insert, so only the first request under way emits busyChanged(true); a
    // second concurrent get() emits nothing.
    const bool wasIdle = m_running.isEmpty();
    m_running.insert(http, reply);
    send(http, reply, path);
    if (wasIdle)
        emit busyChanged(true);
    emit started(reply);
    return reply;
}

void PageClient::send(HttpTransfer* http, PageReply* reply, const QString& path)
{
    reply->m_path = path;
    webRequest(http, m_proxy, reply->m_site, path, reply->m_options.discardBody ? nullptr : &reply->m_body,
               reply->m_options.referer);
}

// Sites move to https and answer plain requests with a redirect there: that one is followed,
// on the same host only, so that a redirect never carries the account's query elsewhere.
bool PageClient::followRedirect(HttpTransfer* http, PageReply* reply)
{
    const int status = http->lastStatus();
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return false;
    const QUrl base(reply->m_site.origin() + reply->m_path);
    const QUrl location = base.resolved(QUrl(QString::fromLatin1(http->lastLocation()), QUrl::StrictMode));
    // Accepted only with https, the same host ignoring case, port 443 (an absent port counts as
    // 443) and no user info, so the account's query never reaches another server.
    if (!location.isValid() || location.scheme() != QLatin1String("https") ||
        location.host().compare(reply->m_site.host, Qt::CaseInsensitive) != 0 || location.port(443) != 443 ||
        !location.userInfo().isEmpty())
        return false;
    // Counted per reply: with MaxRedirects at 5, a sixth redirect in a row is delivered as the 3xx
    // response itself.
    if (reply->m_redirects >= MaxRedirects)
        return false;
    ++reply->m_redirects;
    // From here on, origin() for this reply yields https, so later redirects are resolved against
    // the secure URL.
    reply->m_site.secure = true;
    // The redirect's own body already sits in the buffer; it is emptied so that only the final
    // response's body remains.
    reply->m_body.setData(QByteArray());
    QString path = location.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (location.hasQuery())
        path += QLatin1Char('?') + location.query(QUrl::FullyEncoded);
    // The same transfer and reply go again, so m_running keeps its pair and the caller still sees
    // one reply.
    send(http, reply, path);
    return true;
}

PageReply* PageClient::getAccountPage(const QString& path, const RequestOptions& options)
{
    return get(Sites::subscriber(), path + accountQuery(m_account.login, m_account.password), options);
}

void PageClient::abort()
{
    // Copied first, because deleting a reply runs cancel(), which removes its entry from
    // m_running.
    const QList<PageReply*> running = m_running.values();
    for (PageReply* reply : running)
        delete reply;
}

void PageClient::onDone(HttpTransfer* http, bool error)
{
    // Only a successful transfer can be a followed redirect; when one is followed the reply is
    // running again and must not be finished.
    if (!error) {
        PageReply* const running = m_running.value(http);
        if (running && followRedirect(http, running))
            return;
    }
    QPointer<PageReply> reply = m_running.take(http);
    if (!reply)
        return;
    reply->m_http = nullptr;
    reply->m_finished = true;
    reply->m_failed = error;
    if (error) {
        reply->m_errorString = http->errorString();
        reply->m_failure = http->failure();
    } else {
        reply->m_status = http->lastStatus();
        reply->m_contentLength = http->lastContentLength();
        reply->m_bodySize = http->lastBodySize();
        // A completed transfer with a non-2xx status keeps its body but still gets an error text,
        // so errorString() is set whenever succeeded() is false.
        if (!reply->succeeded())
            reply->m_errorString = QStringLiteral("Le serveur a répondu par le statut %1").arg(reply->m_status);
    }
    // Handlers of the signals below may delete the client or the reply, so each emit is guarded by
    // a QPointer taken beforehand.
    const QPointer<PageClient> self(this);
    if (m_running.isEmpty())
        emit busyChanged(false);
    if (reply)
        emit reply->finished();
    if (self && reply)
        emit finished(reply);
    // Deleted later, not now, because the reply has just been the sender of finished() and its
    // handlers may still be on the stack.
    if (reply)
        reply->deleteLater();
}

void PageClient::cancel(PageReply* reply)
{
    // Reached only from the reply's destructor when m_http is set, so http is not null here.
    HttpTransfer* http = reply->m_http;
    reply->m_http = nullptr;
    m_running.remove(http);
    // The transfer stays in m_transfers, so the next get() can reuse it.
    http->abort();
    if (m_running.isEmpty())
        emit busyChanged(false);
}

#include "moc_pageclient.cpp"
