#pragma once

#include "ui_tvform.h"

#include <QDialog>
#include <QPointer>

class PageClient;
class PageReply;

// The programme guide, drawn as a remote control: channel and time slot from its keys, the
// guide server's reply in its screen.
class TVFormImpl : public QDialog
{
    Q_OBJECT
public:
    // Top-level whatever `parent` is; closing only hides it.
    explicit TVFormImpl(QWidget* parent = nullptr);

    int channel() const { return m_channel; }
    int slot() const { return m_slot; }

private:
    void selectChannel(int digit);
    void selectSchedule(int slot);
    void changeChannel(int step);
    void scrollText(int direction);
    void showProgram();

private:
    void showReply(const QString& reply);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressRemoteKey(const QKeyEvent* event);
    void shapeFromSkin();

    PageClient* m_client;
    QPointer<PageReply> m_program;
    int m_channel = 0;
    int m_slot = 0;
    bool m_numberDone = false; // OK was pressed since the last digit
    bool m_scrolling = false;
    Ui::TVForm m_ui;
};
