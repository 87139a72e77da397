#include "mail/webmailpage.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "base/tempfile.h"

#include <QFile>
#include <QTimer>

namespace WebmailPage {

namespace {
QByteArray hidden(const char* name, const QString& value)
{
    return QByteArray("<input type=\"hidden\" name=\"") + name + "\" value=\"" +
           value.toHtmlEscaped().toUtf8() + "\">\n";
}
} // namespace

QString host()
{
    const QString configured = Settings::string(Settings::Key::WebmailHost);
    return configured.isEmpty() ? QStringLiteral(TAVLIN_WEBMAIL_HOST) : configured;
}

QByteArray build(const QString& host, const QString& login, const QString& password)
{
    QByteArray page = "<html>\n";
    page += "<body bgcolor=#222244><form name=\"implogin\" action=\"http://" + host.toUtf8() +
            "/horde/imp/redirect.php\" method=\"POST\">\n";
    page += hidden("imapuser", login);
    page += hidden("pass", password);
    page += hidden("actionID", QStringLiteral("105"));
    page += hidden("url", QString());
    page += hidden("mailbox", QStringLiteral("INBOX"));
    page += hidden("server", QStringLiteral("imap"));
    page += hidden("folders", QStringLiteral("INBOX/"));
    page += hidden("new_lang", QStringLiteral("fr_FR"));
    page += hidden("actionID", QStringLiteral("105"));
    page += "<center><input type=\"submit\" id=\"sub\" value=\"Afficher la page\">\n";
    page += "<script>var aE =document.all; aE[\"sub\"].style.display = 'none';</script>"
            "<script>document.implogin.submit()</script>\n";
    page += "</body></html>";
    return page;
}

} // namespace WebmailPage

TemporaryPage::TemporaryPage(const QByteArray& page, int lifetimeMs, QObject* parent)
    : QObject(parent), m_reserved(tempFileName())
{
    if (m_reserved.isEmpty())
        return;
    m_page = m_reserved + QStringLiteral(".html");
    QFile file(m_page);
    // Owner-only and never through a name someone else made: the page holds a password.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        file.write(page);
    QTimer::singleShot(lifetimeMs, this, &QObject::deleteLater);
}

TemporaryPage::~TemporaryPage()
{
    if (!m_page.isEmpty())
        QFile::remove(m_page);
    if (!m_reserved.isEmpty())
        QFile::remove(m_reserved);
}

#include "moc_webmailpage.cpp"
