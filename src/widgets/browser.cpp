#include "widgets/browser.h"

#include "widgets/alertformimpl.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// xdg-open may stay until the browser it started ends; past this, its exit says nothing about
// whether the browser could start.
const qint64 StartVerdictMs = 10000;

QString& openCommand()
{
    static QString program;
    return program;
}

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

// Runs the open command; `failed` runs if it soon exits with a failure.
bool launch(const QUrl& url, const std::function<void()>& failed)
{
    auto* process = new QProcess(qApp);
    process->setProgram(openCommand());
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto clock = std::make_shared<QElapsedTimer>();
    QObject::connect(process, &QProcess::finished, process,
                     [process, clock, failed](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if ((status != QProcess::NormalExit || code != 0) &&
                             clock->elapsed() < StartVerdictMs && failed)
                             failed();
                     });
    clock->start();
    process->start();
    if (process->waitForStarted())
        return true;
    delete process;
    return false;
}

bool open(QWidget* parent, const QString& target, const std::function<void()>& failedLater)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QUrl url = urlOf(target);
    // Checked here because the desktop hands even a malformed URL to a registered handler.
    bool opened = parent && url.isValid();
    if (opened)
        opened = openCommand().isEmpty() ? QDesktopServices::openUrl(url) : launch(url, failedLater);
    QApplication::restoreOverrideCursor();
    return opened;
}

} // namespace

bool openInBrowser(QWidget* parent, const QString& target)
{
    return open(parent, target, {});
}

bool openOrAlert(QWidget* parent, const QString& target, const QString& message)
{
    const QPointer<QWidget> owner(parent);
    const bool opened = open(parent, target, [owner, message] {
        if (owner)
            AlertFormImpl::alert(owner, message);
    });
    if (!opened)
        AlertFormImpl::alert(parent, message);
    return opened;
}

void openPageOrAlert(QWidget* parent, const QString& url)
{
    openOrAlert(parent, url, QStringLiteral("Impossible de trouver le navigateur Internet par défaut."));
}

namespace Browser {

void useOpenCommand(const QString& program)
{
    openCommand() = program;
}

void useDesktopCommand()
{
    // Inside a sandbox the toolkit goes through the desktop portal, which xdg-open cannot.
    if (QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP"))
        return;
    useOpenCommand(QStandardPaths::findExecutable(QStringLiteral("xdg-open")));
}

} // namespace Browser
