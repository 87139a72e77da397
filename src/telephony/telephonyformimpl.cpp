/*
 * Shows and edits the telephone line's service options and notification settings held on the
 * subscriber site. On the first show, once the account secrets are known, it loads the index, the
 * service page and, when linked, the notification page in turn. m_replyState names the page each
 * reply is for, and httpDone dispatches on it. Saving sends the service query and then, only if
 * notifications were loaded, the notification query, and accepts the dialog when both succeed.
 * m_busy and m_loaded keep a save from sending values that were never read, and closing aborts
 * requests and forces a fresh load at the next show.
 */
#include "telephony/telephonyformimpl.h"

#include "base/buildconstants.h"
#include "net/pageclient.h"
#include "net/site.h"
#include "telephony/telephonypages.h"
#include "widgets/alertformimpl.h"
#include "widgets/busycursor.h"
#include "widgets/fetchedpage.h"
#include "widgets/frameless.h"
#include "widgets/keyboard.h"
#include "widgets/pagefailure.h"
#include "widgets/secretwait.h"
#include "widgets/skin.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

const QString FetchFailed = QStringLiteral("Impossible de récupérer vos informations auprès de Free.");

QString telPath(const QString& rest)
{
    return QStringLiteral("/admin/tel/") + rest;
}

} // namespace

TelephonyFormImpl::TelephonyFormImpl(QWidget* parent)
    : QDialog(nullptr), m_client(new PageClient(ProxySetting(), Account(), this))
{
    setObjectName(QStringLiteral("TelephonyFormImpl"));
    m_ui.setupUi(this);
    // Each toggle's icon, colour and accessible name follow its checked state.
    for (QPushButton* toggle : toggleButtons())
        connect(toggle, &QPushButton::toggled, this, &TelephonyFormImpl::updateToggleButtons);
    connect(m_ui.mpSaveButton, qOverload<>(&MyButton::clicked), this, &TelephonyFormImpl::saveConfiguration);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(m_ui.mpMessagesBrowser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { showLink(link.toString()); });
    Q_UNUSED(parent) // top-level: it outlives any window that opens it
    Frameless::setupWindow(this, QStringLiteral("telephonie_fond.png"), false);
    // Each service's switch is followed by the fields it governs.
    Keyboard::keepTogether({m_ui.mpDerangeChkBox, m_ui.mpAppSortEdit});
    Keyboard::keepTogether({m_ui.mpTransRepChkBox, m_ui.mpNonRepEdit, m_ui.mpDelaiEdit});
    Keyboard::keepTogether({m_ui.mpTransOccupChkBox, m_ui.mpOccupEdit});
    Keyboard::keepTogether({m_ui.mpTransIncChkBox, m_ui.mpInconEdit});
    // Small enough for the longest option captions to stand between their columns' edges.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    QPalette browser = m_ui.mpMessagesBrowser->palette();
    browser.setBrush(QPalette::Base, QBrush(Skin::pixmap(QStringLiteral("messages_fond.png"))));
    m_ui.mpMessagesBrowser->setPalette(browser);
    Skin::resolveImagesIn(m_ui.mpMessagesBrowser->document());

    const QList<QWidget*> notification{
        m_ui.mpNotificationLabel, m_ui.mpEmailLabel, m_ui.mpType1Combo, m_ui.mpType2Combo, m_ui.mpType3Combo,
        m_ui.mpType4Combo,        m_ui.mpEmail1Edit, m_ui.mpEmail2Edit, m_ui.mpEmail3Edit, m_ui.mpEmail4Edit};
    // Hidden, yet still filled from the notification page and sent back when saving.
    for (QWidget* widget : notification)
        widget->hide();

    showWaitCursorWhileBusy(m_client);
}

QList<QPushButton*> TelephonyFormImpl::toggleButtons() const
{
    return {m_ui.mpAbsentChkBox,   m_ui.mpDerangeChkBox,  m_ui.mpIdentiteChkBox,
            m_ui.mpRenvoiChkBox,   m_ui.mpAnonymesChkBox, m_ui.mpTransOccupChkBox,
            m_ui.mpInstanceChkBox, m_ui.mpTransIncChkBox, m_ui.mpTransRepChkBox};
}

void TelephonyFormImpl::showEvent(QShowEvent* event)
{
    // Only the first show after construction, after a failed load or after a close reads the
    // pages.
    if (m_firstShow) {
        m_firstShow = false;
        // Colours the toggles before any page has set them.
        updateToggleButtons();
        m_busy = true;
        m_loaded = false;
        m_replyState = IndexPage;
        // m_busy already blocks saves while waiting for the secrets, before any request is out.
        SecretWait::whenKnown(this, accountSecrets(), [this] {
            // The window outlives a change of account: the load takes the one configured now.
            m_client->setConnection(storedProxy(), storedAccount());
            watch(m_client->getAccountPage(telPath(QStringLiteral("index.pl"))));
        });
    }
    QDialog::showEvent(event);
}

void TelephonyFormImpl::send(ReplyState state, const QString& path)
{
    // Busy and state are set before the request, so its reply is dispatched as this step.
    m_busy = true;
    m_replyState = state;
    watch(m_client->get(Sites::subscriber(), path));
}

void TelephonyFormImpl::watch(PageReply* reply)
{
    connect(reply, &PageReply::finished, this, [this, reply] {
        // A reply without a page ends the step, loading or saving, through transferFailed.
        if (reply->hasPage())
            httpDone(reply->page());
        else
            transferFailed(failureText(*reply, FetchFailed));
    });
}

void TelephonyFormImpl::httpDone(const QString& page)
{
    switch (m_replyState) {
    case IndexPage:
        readIndex(page);
        break;
    case ServicePage:
        readService(page);
        break;
    case NotificationPage:
        readNotification(page);
        break;
    case ServiceSave:
        serviceSaved(page);
        break;
    case NotificationSave:
        notificationSaved(page);
        break;
    }
}

void TelephonyFormImpl::transferFailed(const QString& message)
{
    // States up to NotificationPage are loading steps; the ones after are saves.
    if (m_replyState <= NotificationPage) {
        loadingFailed(message);
        return;
    }
    // A failed save needs no reload flag here; closing through done sets m_firstShow anyway.
    m_busy = false;
    alertAndClose(this, message);
}

// A load that did not reach its end leaves widgets that were never read: the next show reads
// the pages again, so that a save never sends them back as the line's options.
void TelephonyFormImpl::loadingFailed(const QString& message)
{
    m_busy = false;
    // Back to true so the next show reads every page again.
    m_firstShow = true;
    alertAndClose(this, message);
}

void TelephonyFormImpl::readIndex(const QString& page)
{
    const TelephonyLinks links = extractTelephonyLinks(page);
    // The notification link may be empty; only the service link is required.
    m_serviceLink = links.service;
    m_notificationLink = links.notification;
    // Without its links the page is not the telephone index (a refused login, for one).
    if (m_serviceLink.isEmpty()) {
        loadingFailed(providerUnavailableMessage());
        return;
    }
    // Each load step sends the next one from its reply handler, so the pages are read strictly one
    // after another.
    send(ServicePage, telPath(m_serviceLink));
}

void TelephonyFormImpl::readService(const QString& page)
{
    const ServiceOptions options = readServiceOptions(page);
    // A service page missing any field would leave widgets unread, so the whole load fails.
    if (!options.complete) {
        loadingFailed(providerUnavailableMessage());
        return;
    }
    setOptions(options);
    // Without its link the notification page is not read, and so never saved.
    if (m_notificationLink.isEmpty()) {
        // Loaded without notifications: saves send only the service query.
        loaded(false);
        return;
    }
    send(NotificationPage, telPath(m_notificationLink));
}

void TelephonyFormImpl::readNotification(const QString& page)
{
    const NotificationSettings settings = readNotificationSettings(page);
    if (!settings.complete) {
        loadingFailed(providerUnavailableMessage());
        return;
    }
    // The page's HTML is kept so showLink and reloadMessages can put the list back.
    m_messagesPage = messagesHtml(page);
    m_ui.mpMessagesBrowser->setHtml(m_messagesPage);
    setNotificationSettings(settings);
    loaded(true);
}

void TelephonyFormImpl::loaded(bool withNotification)
{
    m_busy = false;
    m_loaded = true;
    // Read by serviceSaved to decide whether a notification save follows.
    m_notificationLoaded = withNotification;
}

// Edits not saved are not the line's state: closed, the window reads the pages again at its next
// show. Requests still out are dropped with the edits.
void TelephonyFormImpl::done(int result)
{
    // Aborting requests still out keeps their replies from landing on a closed dialog.
    m_client->abort();
    m_busy = false;
    m_loaded = false;
    m_firstShow = true;
    QDialog::done(result);
}

void TelephonyFormImpl::saveConfiguration()
{
    // A save while the options are still being read, or after they could not be, would send
    // values never read.
    if (m_busy || !m_loaded)
        return;
    // The service query is built from the widgets as they stand, together with the service link
    // read from the index.
    send(ServiceSave,
         telPath(QStringLiteral("adminservice_valid.pl?")) + serviceQuery(options(), m_serviceLink));
}

void TelephonyFormImpl::serviceSaved(const QString& page)
{
    // A page reporting an error leaves the dialog open with its edits, so the user can correct
    // them and save again.
    if (const std::optional<QString> error = serviceSaveError(page)) {
        m_busy = false;
        AlertFormImpl::alert(this, *error);
        return;
    }
    // Without a loaded notification page, none of its fields is sent.
    if (!m_notificationLoaded) {
        saved();
        return;
    }
    // The notification query is also built with m_serviceLink.
    send(NotificationSave, telPath(QStringLiteral("notification_tel_valid.pl?")) +
                               notificationQuery(notificationSettings(), m_serviceLink));
}

void TelephonyFormImpl::notificationSaved(const QString& page)
{
    if (const std::optional<QString> error = notificationSaveError(page)) {
        m_busy = false;
        AlertFormImpl::alert(this, *error);
        return;
    }
    saved();
}

void TelephonyFormImpl::saved()
{
    m_busy = false;
    AlertFormImpl::alert(this, QStringLiteral("Données sauvegardées."));
    // accept goes through done, so the next show reads the pages again.
    accept();
}

void TelephonyFormImpl::updateToggleButtons()
{
    static const QColor on(91, 175, 0);
    static const QColor off(196, 0, 0);
    for (QPushButton* toggle : toggleButtons()) {
        const bool checked = toggle->isChecked();
        // The checked state picks between the skin's on and off images.
        toggle->setIcon(QIcon(Skin::pixmap(checked ? QStringLiteral("on.png") : QStringLiteral("off.png"))));
        QPalette palette = toggle->palette();
        palette.setColor(QPalette::Button, checked ? on : off);
        toggle->setPalette(palette);
        // Without auto-fill, the Button colour set in the palette would not be painted behind the
        // toggle.
        toggle->setAutoFillBackground(true);
    }
    // A screen reader announces the service with its state, as the colours show it.
    for (QLabel* label : findChildren<QLabel*>()) {
        // Only labels whose buddy is one of the toggles rename it; other labels and buddies are
        // left alone.
        auto* toggle = qobject_cast<QPushButton*>(label->buddy());
        if (toggle && toggleButtons().contains(toggle))
            toggle->setAccessibleName(label->text() + (toggle->isChecked() ? QStringLiteral(" : activé")
                                                                           : QStringLiteral(" : désactivé")));
    }
}

// The message links carry the line's session: the program follows them itself, so that the
// browser only ever sees the message it got.
void TelephonyFormImpl::showLink(const QString& link)
{
    // Puts the list back in the browser before the link is handled here.
    m_ui.mpMessagesBrowser->setHtml(m_messagesPage);
    const QUrl address(Sites::subscriber().origin() + QStringLiteral("/admin/tel/") + link);
    // Deletion links are recognised by "efface" in their path; their msg query item is the number
    // shown in the confirmation.
    if (address.path().contains(QLatin1String("efface"))) {
        deleteMessage(link, QUrlQuery(address).queryItemValue(QStringLiteral("msg")));
        return;
    }
    // Any other link opens as a fetched page through the same client, which carries the session.
    FetchedPage::open(this, m_client, address.toString(),
                      QStringLiteral("Impossible de récupérer le message auprès de Free."));
}

void TelephonyFormImpl::deleteMessage(const QString& link, const QString& number)
{
    // Nothing is sent unless the user confirms.
    if (!AlertFormImpl::ask(this, QStringLiteral("Supprimer le message %1 de la messagerie vocale ?").arg(number)))
        return;
    PageReply* reply = m_client->get(Sites::subscriber(), telPath(link));
    connect(reply, &PageReply::finished, this, [this, reply] {
        if (!reply->hasPage()) {
            AlertFormImpl::alert(this, failureText(*reply, QStringLiteral("Impossible de supprimer le message "
                                                                          "auprès de Free.")));
            return;
        }
        // A successful deletion refreshes only the list, keeping any edits in the fields.
        reloadMessages();
    });
}

// Only the list: the notification fields may hold edits not saved yet.
void TelephonyFormImpl::reloadMessages()
{
    if (m_notificationLink.isEmpty())
        return;
    PageReply* reply = m_client->get(Sites::subscriber(), telPath(m_notificationLink));
    connect(reply, &PageReply::finished, this, [this, reply] {
        // A page without complete notification settings is not taken for the notification page,
        // and the list shown is kept.
        if (!reply->hasPage() || !readNotificationSettings(reply->page()).complete) {
            AlertFormImpl::alert(this, failureText(*reply, providerUnavailableMessage()));
            return;
        }
        m_messagesPage = messagesHtml(reply->page());
        m_ui.mpMessagesBrowser->setHtml(m_messagesPage);
    });
}

ServiceOptions TelephonyFormImpl::options() const
{
    // Reads every toggle and edit as it stands, for the service query.
    ServiceOptions options;
    options.absent = m_ui.mpAbsentChkBox->isChecked();
    options.derange = m_ui.mpDerangeChkBox->isChecked();
    options.identite = m_ui.mpIdentiteChkBox->isChecked();
    options.renvoi = m_ui.mpRenvoiChkBox->isChecked();
    options.anonymes = m_ui.mpAnonymesChkBox->isChecked();
    options.transoccup = m_ui.mpTransOccupChkBox->isChecked();
    options.instance = m_ui.mpInstanceChkBox->isChecked();
    options.transinc = m_ui.mpTransIncChkBox->isChecked();
    options.transrep = m_ui.mpTransRepChkBox->isChecked();
    options.appsort = m_ui.mpAppSortEdit->text();
    options.occup = m_ui.mpOccupEdit->text();
    options.incon = m_ui.mpInconEdit->text();
    options.nonrep = m_ui.mpNonRepEdit->text();
    options.delai = m_ui.mpDelaiEdit->text();
    return options;
}

void TelephonyFormImpl::setOptions(const ServiceOptions& options)
{
    // Each edit is set just after the switch that governs it, in the same order as the keyboard
    // groups.
    m_ui.mpAbsentChkBox->setChecked(options.absent);
    m_ui.mpDerangeChkBox->setChecked(options.derange);
    m_ui.mpAppSortEdit->setText(options.appsort);
    m_ui.mpIdentiteChkBox->setChecked(options.identite);
    m_ui.mpRenvoiChkBox->setChecked(options.renvoi);
    m_ui.mpAnonymesChkBox->setChecked(options.anonymes);
    m_ui.mpTransOccupChkBox->setChecked(options.transoccup);
    m_ui.mpOccupEdit->setText(options.occup);
    m_ui.mpInstanceChkBox->setChecked(options.instance);
    m_ui.mpTransIncChkBox->setChecked(options.transinc);
    m_ui.mpInconEdit->setText(options.incon);
    m_ui.mpTransRepChkBox->setChecked(options.transrep);
    m_ui.mpNonRepEdit->setText(options.nonrep);
    m_ui.mpDelaiEdit->setText(options.delai);
}

NotificationSettings TelephonyFormImpl::notificationSettings() const
{
    NotificationSettings settings;
    const QComboBox* types[] = {m_ui.mpType1Combo, m_ui.mpType2Combo, m_ui.mpType3Combo, m_ui.mpType4Combo};
    const QLineEdit* emails[] = {m_ui.mpEmail1Edit, m_ui.mpEmail2Edit, m_ui.mpEmail3Edit, m_ui.mpEmail4Edit};
    for (int i = 0; i < 4; ++i) {
        // The combo index is sent as the type, so a select that read as -1 goes back as 0.
        settings.types[i] = types[i]->currentIndex();
        settings.emails[i] = emails[i]->text();
    }
    return settings;
}

void TelephonyFormImpl::setNotificationSettings(const NotificationSettings& settings)
{
    QComboBox* types[] = {m_ui.mpType1Combo, m_ui.mpType2Combo, m_ui.mpType3Combo, m_ui.mpType4Combo};
    QLineEdit* emails[] = {m_ui.mpEmail1Edit, m_ui.mpEmail2Edit, m_ui.mpEmail3Edit, m_ui.mpEmail4Edit};
    for (int i = 0; i < 4; ++i) {
        emails[i]->setText(settings.emails[i]);
        // A select with no option selected shows, and sends, its first one, as a browser does.
        types[i]->setCurrentIndex(qMax(0, settings.types[i]));
    }
}

#include "moc_telephonyformimpl.cpp"
