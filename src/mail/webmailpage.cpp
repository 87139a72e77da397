/*
 * Builds the small login page that signs a mailbox into the provider's webmail, and writes it to
 * disk as a short-lived, owner-only file when it has to be shown from there. origin() picks where
 * the form posts, from the setting or the build's constants. build() assembles the HTML from
 * hidden fields, each HTML-escaped and then encoded to ISO-8859-1. TemporaryPage writes those
 * bytes under a random name in folder() and removes the file after its lifetime or when the object
 * is destroyed. removeLeftovers() deletes files with the same prefix and suffix that an earlier
 * run never got to remove.
 */
#include "mail/webmailpage.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "base/tempfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <unistd.h>

namespace WebmailPage {

namespace {
// The provider's webmail reads its form in ISO-8859-1, and a browser posts a form in its
// page's encoding: a character beyond it stays itself as a numeric reference.
QByteArray latin1(const QString& text)
{
    // Each code point below 0x100 becomes one byte, and anything else becomes a decimal reference:
    // "é" (U+00E9) gives the byte 0xE9, and "€" (U+20AC) gives "&#8364;". toUcs4 keeps a character
    // beyond the BMP as one code point, so it becomes one reference rather than two surrogate
    // halves.
    QByteArray bytes;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x100)
            bytes += char(c);
        else
            bytes += "&#" + QByteArray::number(uint(c)) + ';';
    }
    return bytes;
}

QByteArray hidden(const char* name, const QString& value)
{
    // Escaping runs before encoding, so quotes and ampersands in the value are escaped and the
    // value stays inside its attribute. The "&#" references that latin1 adds are not escaped again
    // into "&amp;#".
    return QByteArray("<input type=\"hidden\" name=\"") + name + "\" value=\"" +
           latin1(value.toHtmlEscaped()) + "\">\n";
}
} // namespace

QString origin()
{
    const QString configured = Settings::string(Settings::Key::WebmailHost);
    if (configured.startsWith(QLatin1String("http://")) || configured.startsWith(QLatin1String("https://")))
        return configured;
    return QStringLiteral(TAVLIN_WEBMAIL_SCHEME "://") +
           (configured.isEmpty() ? QStringLiteral(TAVLIN_WEBMAIL_HOST) : configured);
}

QByteArray build(const QString& origin, const QString& login, const QString& password)
{
    QByteArray page = "<html>\n";
    // The form's action is the origin followed by a fixed path, and the origin is escaped and
    // encoded the same way as the field values.
    page += "<body bgcolor=#222244><form name=\"implogin\" action=\"" + latin1(origin.toHtmlEscaped()) +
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
    // When script runs, it hides the button and submits the form at once. Without script, the
    // button stays visible so the user can submit by hand.
    page += "<script>var aE =document.all; aE[\"sub\"].style.display = 'none';</script>"
            "<script>document.implogin.submit()</script>\n";
    page += "</body></html>";
    return page;
}

} // namespace WebmailPage

namespace {
// The constructor and removeLeftovers share this prefix, so the cleanup finds only files that this
// class named.
const QString PagePrefix = QStringLiteral("webmail-");
}

QString TemporaryPage::folder()
{
    return runtimeFolder();
}

void TemporaryPage::removeLeftovers()
{
    // An empty folder means no place met the owner-only condition, so there is nothing to scan.
    const QString dir = folder();
    if (dir.isEmpty())
        return;
    // Matched by hand: a name filter would load the regular expression engine at every start.
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        // A file is removed only when its name has both the prefix and the ".html" suffix; any
        // other file in the runtime folder stays.
        if (name.startsWith(PagePrefix) && name.endsWith(QLatin1String(".html")))
            QFile::remove(dir + QLatin1Char('/') + name);
    }
}

TemporaryPage::TemporaryPage(const QByteArray& page, int lifetimeMs, QObject* parent) : QObject(parent)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return;
    // Sixteen bytes from the system generator become 32 hex characters, so the file name cannot be
    // predicted in advance.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QString name =
        dir + QLatin1Char('/') + PagePrefix +
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex()) +
        QStringLiteral(".html");
    QFile file(name);
    // Owner-only and never through a name someone else made: the page holds a password.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    // After a short write or a failed flush, the half-written file is removed and m_page stays
    // empty, so fileName() reports the failure.
    if (file.write(page) != page.size() || !file.flush()) {
        file.remove();
        return;
    }
    m_page = name;
    // The timer belongs to this object, so deleteLater runs the destructor, and the destructor
    // removes the file. If the parent deletes this object earlier, the file goes then instead.
    QTimer::singleShot(lifetimeMs, this, &QObject::deleteLater);
}

TemporaryPage::~TemporaryPage()
{
    // m_page is empty when construction failed, so there is no file to remove.
    if (!m_page.isEmpty())
        QFile::remove(m_page);
}

#include "moc_webmailpage.cpp"
