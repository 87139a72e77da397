/*
 * Keeps the one registered MailCheckerControl in a function-local static. A checker clears that
 * registration when destroyed, but only while it is still the registered one.
 */
#include "config/mailcheckercontrol.h"

namespace {
MailCheckerControl*& current()
{
    static MailCheckerControl* checker = nullptr;
    return checker;
}
} // namespace

MailCheckerControl::~MailCheckerControl()
{
    if (current() == this)
        current() = nullptr;
}

MailCheckerControl* mailChecker()
{
    return current();
}

void setMailChecker(MailCheckerControl* checker)
{
    current() = checker;
}
