#pragma once

// The application-wide wait cursor as held by one window: whatever the window pushed is popped
// when it says so or, at the latest, when the window (and this guard with it) is destroyed, so a
// window closed while its page is loading cannot leave the cursor on for the rest of the run.
class WaitCursor
{
public:
    WaitCursor() = default;
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor();

    void push();
    // Does nothing when this guard holds nothing.
    void pop();
    int pushed() const { return m_pushed; }

private:
    int m_pushed = 0;
};
