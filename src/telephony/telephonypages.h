#pragma once

#include <QString>

#include <array>
#include <optional>

// The two links of the telephone administration index page, each from its script name up to
// the closing quote ("adminservice.pl?id=…"); empty when the page has none.
struct TelephonyLinks
{
    QString service;
    QString notification;
};

TelephonyLinks extractTelephonyLinks(const QString& indexPage);

// The telephone service options as the service page holds them and the save sends them.
struct ServiceOptions
{
    bool absent = false;
    bool derange = false;
    bool identite = false;
    bool renvoi = false;
    bool anonymes = false;
    bool transoccup = false;
    bool instance = false;
    bool transinc = false;
    bool transrep = false;
    QString appsort;
    QString occup;
    QString incon;
    QString nonrep;
    QString delai;
    // Every option toggle was found on the page; without one, the others cannot be trusted.
    bool complete = true;
};

ServiceOptions readServiceOptions(const QString& servicePage);

// Query of the service save: a pair per option that is on, the five numbers always (even
// empty), then the service link's own query (its id).
QString serviceQuery(const ServiceOptions& options, const QString& serviceLink);

// The kinds of notification the provider offers: "Aucune", by email, the sound file attached.
constexpr int notificationKinds = 3;

// The four voicemail notification settings: kind (combo index, -1 for none selected) and address.
struct NotificationSettings
{
    std::array<int, 4> types{{-1, -1, -1, -1}};
    std::array<QString, 4> emails;
    // Every select was found on the page, and each selected option is one of the kinds we show:
    // any other would be saved back as a kind the subscriber never chose.
    bool complete = true;
};

NotificationSettings readNotificationSettings(const QString& notificationPage);

QString notificationQuery(const NotificationSettings& settings, const QString& serviceLink);

// The voicemail message list of the notification page, as the messages browser shows it.
QString messagesHtml(const QString& notificationPage);

// The provider's refusal of a save, as it is shown to the user; nullopt when the save was taken.
std::optional<QString> serviceSaveError(const QString& reply);
std::optional<QString> notificationSaveError(const QString& reply);
