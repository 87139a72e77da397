#include "widgets/browser.h"

#include "widgets/alertformimpl.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QWidget>

namespace {

// Decided on the text, not on a parsed URL: a malformed web address must fail, not turn
// into a local file name.
QUrl urlOf(const QString& target)
{
    static const QStringList schemes = {"http:", "https:", "ftp:", "mailto:", "file:"};
    for (const QString& scheme : schemes) {
        if (target.startsWith(scheme, Qt::CaseInsensitive))
            return QUrl(target, QUrl::TolerantMode);
    }
    return QUrl::fromLocalFile(QDir().absoluteFilePath(target));
}

} // namespace

bool openInBrowser(QWidget* parent, const QString& target)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QUrl url = urlOf(target);
    // Checked here because the desktop hands even a malformed URL to a registered handler.
    const bool opened = parent && url.isValid() && QDesktopServices::openUrl(url);
    QApplication::restoreOverrideCursor();
    return opened;
}

void openPageOrAlert(QWidget* parent, const QString& url)
{
    if (!openInBrowser(parent, url))
        AlertFormImpl::alert(parent,
                             QStringLiteral("Impossible de trouver le navigateur Internet par défaut."));
}
