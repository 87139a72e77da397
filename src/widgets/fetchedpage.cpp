/*
 * Keeps pages whose links carry the account's password out of the browser's hands: they are
 * fetched here and passed on as owner-only files. FetchedPage::open fetches only from the
 * subscriber site's host. When the reply arrives, it writes the body into a FetchedFile parented
 * to the application and opens that file. openLink chooses between this path and handing the link
 * to the browser as it is. removeLeftovers deletes files with the same prefix from the runtime
 * folder.
 */
#include "widgets/fetchedpage.h"

#include "base/tempfile.h"
#include "net/pageclient.h"
#include "net/site.h"
#include "widgets/alertformimpl.h"
#include "widgets/browser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Both names new files and tells removeLeftovers which files in the folder are this code's own.
const QString FetchedPrefix = QStringLiteral("page-");

} // namespace

FetchedFile::FetchedFile(const QByteArray& body, QObject* parent) : QObject(parent)
{
    const QString dir = runtimeFolder();
    if (dir.isEmpty())
        return;
    // Four 32-bit words are 16 random bytes, which hex-encode to 32 characters of the name.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // The browser goes by the name's ending: invoices may come as PDF, messages as recordings.
    QString suffix = QStringLiteral(".html");
    // A WAV file begins with RIFF, four size bytes, then WAVE, hence bytes 8 to 11.
    if (body.startsWith("%PDF"))
        suffix = QStringLiteral(".pdf");
    else if (body.startsWith("RIFF") && body.mid(8, 4) == "WAVE")
        suffix = QStringLiteral(".wav");
    const QString name = dir + QLatin1Char('/') + FetchedPrefix +
                         QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex()) +
                         suffix;
    QFile file(name);
    // Owner-only and never through a name someone else made: the page was asked with a password.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    // A short or unflushed write leaves no partial file, and m_name stays empty, which callers
    // read as failure.
    if (file.write(body) != body.size() || !file.flush()) {
        file.remove();
        return;
    }
    m_name = name;
}

FetchedFile::~FetchedFile()
{
    if (!m_name.isEmpty())
        QFile::remove(m_name);
}

namespace FetchedPage {

bool carriesPassword(const QString& url)
{
    return QUrlQuery(QUrl(url).query()).hasQueryItem(QStringLiteral("pass"));
}

void open(QWidget* window, PageClient* client, const QString& url, const QString& failure)
{
    const QUrl address(url);
    // The account goes nowhere but to its own site.
    if (address.host().compare(Sites::subscriber().host, Qt::CaseInsensitive) != 0) {
        AlertFormImpl::alert(window, failure);
        return;
    }
    // Only path and query are kept from the address; the host was checked above and the scheme
    // picks secure below.
    QString path = address.path(QUrl::FullyEncoded);
    if (address.hasQuery())
        path += QLatin1Char('?') + address.query(QUrl::FullyEncoded);
    Site site = Sites::subscriber();
    site.secure = address.scheme() == QLatin1String("https");
    PageReply* reply = client->get(site, path);
    const QPointer<QWidget> parent(window);
    // The client is the connection's context, so the handler goes with it; a window closed in the
    // meantime gets no alert.
    QObject::connect(reply, &PageReply::finished, client, [parent, reply, failure] {
        if (!parent)
            return;
        if (!reply->hasPage()) {
            AlertFormImpl::alert(parent, failure);
            return;
        }
        // Parented to the application rather than to the window, so the copy stays while the
        // browser may still read it and is deleted at exit.
        auto* file = new FetchedFile(reply->body(), QCoreApplication::instance());
        // An empty name means the file could not be written; either failure deletes the copy at
        // once and tells the user.
        if (file->fileName().isEmpty() || !openInBrowser(parent, file->fileName())) {
            delete file;
            AlertFormImpl::alert(parent, failure);
        }
    });
}

void openLink(QWidget* window, PageClient* client, const QString& url, const QString& failure)
{
    if (carriesPassword(url))
        open(window, client, url, failure);
    else
        openOrAlert(window, url, failure);
}

void removeLeftovers()
{
    const QString dir = runtimeFolder();
    if (dir.isEmpty())
        return;
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        if (name.startsWith(FetchedPrefix))
            QFile::remove(dir + QLatin1Char('/') + name);
    }
}

} // namespace FetchedPage
