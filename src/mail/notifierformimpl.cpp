#include "mail/notifierformimpl.h"

#include "mail/webmail.h"
#include "widgets/frameless.h"
#include "widgets/skin.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

NotifierFormImpl::NotifierFormImpl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NotifierFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(m_ui.mpInfoBrowser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { openMailBox(link.toString()); });
    Frameless::setupWindow(this, QStringLiteral("notificateur_email_fond.png"), false);
    // A notice that comes by itself: above the other windows, without taking the focus from
    // what the user is typing, and without a taskbar entry.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    Frameless::setBackground(m_ui.mpInfoBrowser->viewport(),
                             Skin::pixmap(QStringLiteral("notificateur_browser_fond.png")));
    // A usual login and its count fit on one line of the small panel.
    QFont font = m_ui.mpInfoBrowser->font();
    font.setPixelSize(11);
    m_ui.mpInfoBrowser->setFont(font);
    m_ui.mpInfoBrowser->document()->setDocumentMargin(3);

    m_closeTimer.setObjectName(QStringLiteral("closeTimer"));
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(CloseDelayMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &QDialog::reject);
    connect(this, &QDialog::finished, &m_closeTimer, &QTimer::stop);
    placeAtBottomRight();
}

// The login is text of the mailbox's own: escaped in the link text and percent-encoded in its
// target, so that no character of it changes the line or the mailbox the link opens.
QString NotifierFormImpl::line(const QString& login, int count)
{
    const QString s = count > 1 ? QStringLiteral("s") : QString();
    return QStringLiteral("<a href=#") + QString::fromLatin1(QUrl::toPercentEncoding(login)) +
           QLatin1Char('>') + login.toHtmlEscaped() + QStringLiteral(" : ") + QString::number(count) +
           QStringLiteral(" message") + s + QStringLiteral(" non lu") + s + QStringLiteral(".</a><br>");
}

void NotifierFormImpl::setTrayGeometry(std::function<QRect()> trayGeometry)
{
    m_trayGeometry = std::move(trayGeometry);
}

void NotifierFormImpl::openMailBox(const QString& link)
{
    Webmail::openByLogin(this, QUrl::fromPercentEncoding(link.mid(1).toUtf8()));
}

void NotifierFormImpl::showPass(const QList<QPair<QString, int>>& unread)
{
    QString lines;
    for (const auto& [login, count] : unread)
        lines += line(login, count);
    // Counts that no longer hold are not left on screen.
    if (lines.isEmpty()) {
        if (isVisible())
            reject();
        return;
    }
    if (isVisible() && lines == m_shown)
        return;
    m_shown = lines;
    m_ui.mpInfoBrowser->setHtml(lines);
    if (!isVisible()) {
        placeAtBottomRight();
        show();
    }
    // News gets its full time on screen, unless the pointer keeps the popup anyway.
    if (!underMouse())
        m_closeTimer.start();
}

// Someone reading the notice, or about to click one of its links, keeps it.
void NotifierFormImpl::enterEvent(QEnterEvent* event)
{
    m_closeTimer.stop();
    QDialog::enterEvent(event);
}

void NotifierFormImpl::leaveEvent(QEvent* event)
{
    if (isVisible())
        m_closeTimer.start();
    QDialog::leaveEvent(event);
}

void NotifierFormImpl::placeAtBottomRight()
{
    const QRect tray = m_trayGeometry ? m_trayGeometry() : QRect();
    QScreen* screen = tray.isValid() ? QGuiApplication::screenAt(tray.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.right() + 1 - width(), area.bottom() + 1 - height());
}

#include "moc_notifierformimpl.cpp"
