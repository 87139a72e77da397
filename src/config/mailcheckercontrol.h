#pragma once

// What the configuration dialog needs of the background mail checker: whether it runs, and
// starting or stopping it. Start-up registers the one checker of the process.
class MailCheckerControl
{
public:
    virtual ~MailCheckerControl();
    virtual bool isRunning() const = 0;
    virtual void start() = 0;
    virtual void terminate() = 0;
};

// The process-wide checker; null until start-up registers one (callers must allow for that).
MailCheckerControl* mailChecker();
void setMailChecker(MailCheckerControl* checker);
