/*
 * Fuzzes the telephony page readers with a Latin-1 page. The extracted links, and the save queries
 * rebuilt from the options and settings read off the page, must hold only printable ASCII without
 * spaces or double quotes. Every notification type must be between -1 and 9. The other readers run
 * for crashes only.
 */
#include "fuzzinput.h"

#include "telephony/telephonypages.h"

namespace {

// Links and save queries go into our request line.
bool fitsRequestLine(const QString& text)
{
    // A character at or below space (0x20), at or above 0x7f, or a double quote rejects the text;
    // an empty text passes.
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == QLatin1Char('"'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString page = fuzz::page(data, size);
    const TelephonyLinks links = extractTelephonyLinks(page);
    fuzz::check(fitsRequestLine(links.service) && fitsRequestLine(links.notification),
                "a link unfit for the request line");
    const ServiceOptions options = readServiceOptions(page);
    const NotificationSettings settings = readNotificationSettings(page);
    for (int type : settings.types)
        fuzz::check(type >= -1 && type <= 9, "a notification kind that is no digit");
    // The values read from the page go back into the save queries.
    fuzz::check(fitsRequestLine(serviceQuery(options, links.service)) &&
                    fitsRequestLine(notificationQuery(settings, links.service)),
                "a save query unfit for the request line");
    messagesHtml(page);
    serviceSaveError(page);
    notificationSaveError(page);
    return 0;
}
