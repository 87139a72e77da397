/*
 * Checks that a mailbox-creation reply carries a suggestion only when it is read as a taken name.
 */
#include "fuzzinput.h"

#include "mail/mailboxcreation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MailboxCreation::Reply reply = MailboxCreation::readReply(fuzz::page(data, size));
    fuzz::check(reply.kind == MailboxCreation::Reply::Kind::Taken || reply.suggestion.isEmpty(),
                "a suggestion without the taken-name marker");
    return 0;
}
