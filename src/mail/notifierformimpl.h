#pragma once

#include "ui_notifierform.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QRect>
#include <QTimer>

#include <functional>

// The new-mail popup: collects the mail checker's counts and, at the end of a pass with
// unread mail, shows one link line per mailbox at the bottom right of the screen for a few
// seconds. It lives for the whole run, hidden between notifications.
class NotifierFormImpl : public QDialog
{
    Q_OBJECT

public:
    static constexpr int CloseDelayMs = 8000;

    explicit NotifierFormImpl(QWidget* parent = nullptr);

    // The line of one mailbox with unread mail (count >= 1).
    static QString line(const QString& login, int count);
    QString pendingText() const { return m_pending; }
    // Where the tray icon is on the desktop (empty when unknown): the popup goes to the
    // bottom right of that screen's available area, else of the primary screen's.
    void setTrayGeometry(std::function<QRect()> trayGeometry);

public slots:
    void openMailBox(const QString& link);

signals:
    // At the end of each pass: the mailboxes with unread mail, in account order.
    void passCounted(const QList<QPair<QString, int>>& unread);

protected:
    void customEvent(QEvent* event) override;

private:
    void countReceived(const QString& login, int count);
    void passDone();
    void placeAtBottomRight();

    QString m_pending;
    QList<QPair<QString, int>> m_passUnread;
    QTimer m_closeTimer{this}; // a child, so that tests find it
    std::function<QRect()> m_trayGeometry;
    Ui::NotifierForm m_ui;
};
