#pragma once

#include <atomic>
#include <memory>

// Whether a server was ever seen offering STARTTLS: one value shared by every session to that
// server, pass and IDLE, and read at each connection, so that once any of them saw it no LOGIN
// goes there in clear, even when someone in between takes STARTTLS out later.
class StartTlsMemory
{
public:
    explicit StartTlsMemory(bool seen = false) : m_seen(seen) {}

    bool seen() const { return m_seen.load(); }
    // True only for the call that set it: the one to make it last beyond this run.
    bool remember() { return !m_seen.exchange(true); }

private:
    std::atomic<bool> m_seen;
};

using SharedStartTlsMemory = std::shared_ptr<StartTlsMemory>;
