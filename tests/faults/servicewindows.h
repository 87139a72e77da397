#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every window that fetches a page, driven as a user drives it, with what it shows when the
// page came and what it says when it did not.
struct ServiceWindow
{
    QString name;
    // Built without being shown, so that its transfers can be set up before anything goes out.
    std::function<QWidget*()> create;
    // Shows it and makes it fetch, as the user would.
    std::function<void(QWidget*)> start;
    // What it shows of the page; `window` is null once the window has gone.
    std::function<QString(QWidget* window)> shown;
    // Its alerts, then its debug line (empty for none), when the transfer failed with `reason`.
    std::function<QStringList(const QString& reason)> failureAlerts;
    std::function<QString(const QString& reason)> failureDebug;
    // Its alerts and debug line when the reply is a 10 MB HTML comment.
    QStringList largeBodyAlerts;
    bool largeBodyDebug = false; // the reply itself goes to the debug output
    // The click that fetches also saves the settings it checks.
    bool savesOnStart = false;
    // The largest reply body it takes.
    qint64 bodyLimit = 16 * 1024 * 1024;
};

const QList<ServiceWindow>& serviceWindows();
const ServiceWindow* serviceWindow(const QString& name);

// What the mailbox-creation window is given to create.
inline const QString NewMailbox = QStringLiteral("nouvelle.boite");
inline const QString NewMailboxPassword = QStringLiteral("secret12");
