#pragma once

#include "forms/tvform.h"

class PageFetch;

// The programme guide, drawn as a remote control: channel and time slot from its keys, the
// guide server's reply in its screen.
class TVFormImpl : public TVForm
{
    Q_OBJECT
public:
    // Top-level whatever `parent` is; closing only hides it.
    explicit TVFormImpl(QWidget* parent = nullptr);

    int channel() const { return m_channel; }
    int slot() const { return m_slot; }

public slots:
    void selectChannel(int digit) override;
    void selectSchedule(int slot) override;
    void changeChannel(int step) override;
    void scrollText(int direction) override;
    void showProgram() override;

private slots:
    void showReply(const QString& reply);

private:
    void shapeFromSkin();
    void setUpKeys();

    PageFetch* m_fetch;
    int m_channel = 0;
    int m_slot = 0;
};
