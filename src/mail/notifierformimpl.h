#pragma once

#include "ui_notifierform.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QRect>
#include <QTimer>

#include <functional>

// The new-mail popup: at the end of a pass with unread mail, shows one link line per mailbox at
// the bottom right of the screen for a few seconds (longer while the pointer rests on it). It
// lives for the whole run, hidden between notifications.
class NotifierFormImpl : public QDialog
{
    Q_OBJECT

public:
    static constexpr int CloseDelayMs = 8000;

    explicit NotifierFormImpl(QWidget* parent = nullptr);

    // The line of one mailbox with unread mail (count >= 1).
    static QString line(const QString& login, int count);
    // Where the tray icon is on the desktop (empty when unknown): the popup goes to the
    // bottom right of that screen's available area, else of the primary screen's.
    void setTrayGeometry(std::function<QRect()> trayGeometry);

    void openMailBox(const QString& link);
    // The mailboxes with unread mail after a pass or a rise, in account order: the whole
    // picture, which replaces what a popup still on screen shows.
    void showPass(const QList<QPair<QString, int>>& unread);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void placeAtBottomRight();

    QString m_shown;           // the lines on screen
    QTimer m_closeTimer{this}; // a child, so that tests find it
    std::function<QRect()> m_trayGeometry;
    Ui::NotifierForm m_ui;
};
