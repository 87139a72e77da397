#include "mail/webmail.h"

#include "mail/mailaccounts.h"
#include "mail/pageserver.h"
#include "mail/webmailpage.h"
#include "net/webrequest.h"
#include "widgets/browser.h"
#include "widgets/secretwait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace Webmail {

namespace {
// A browser that starts cold may take a while to ask for the page.
const int ServeTimeMs = 2 * 60 * 1000;
const int FileLifetimeMs = 60 * 1000;

// The page lives in no window: closing the mail manager must not take it away early.
QObject* keeper()
{
    return QCoreApplication::instance();
}

void openFromFile(QWidget* parent, const QByteArray& page)
{
    auto* file = new TemporaryPage(page, FileLifetimeMs, keeper());
    if (file->fileName().isEmpty() || !openInBrowser(parent, file->fileName()))
        delete file;
}
} // namespace

void open(QWidget* parent, const QString& login, const QString& password)
{
    if (!parent)
        return;
    const QByteArray page = WebmailPage::build(WebmailPage::origin(), login, password);
    auto* server = new PageServer(page, ServeTimeMs, keeper());
    QObject::connect(server, &PageServer::finished, server, &QObject::deleteLater);
    if (!server->start()) {
        delete server;
        openFromFile(parent, page);
        return;
    }
    if (!openInBrowser(parent, server->url().toString()))
        server->stop();
}

void openByLogin(QWidget* parent, const QString& login)
{
    const QPointer<QWidget> window(parent);
    SecretWait::whenKnown(
        parent, {MailAccounts::key(login)},
        [window, login] {
            if (const Settings::Password password = MailAccounts::password(login))
                open(window, login, *password);
        },
        SecretWait::OnFailure::KeepOpen);
}

} // namespace Webmail
