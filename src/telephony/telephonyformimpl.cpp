#include "telephony/telephonyformimpl.h"

#include "base/buildconstants.h"
#include "net/accountpage.h"
#include "telephony/telephonypages.h"
#include "widgets/alertformimpl.h"
#include "widgets/browser.h"
#include "widgets/frameless.h"
#include "widgets/pagefetch.h"
#include "widgets/skin.h"

namespace {

const QString FetchFailed = QStringLiteral("Impossible de récupérer vos informations auprès de Free.");

QString telPath(const QString& rest)
{
    return QStringLiteral("/admin/tel/") + rest;
}

} // namespace

TelephonyFormImpl::TelephonyFormImpl(QWidget* parent) : TelephonyForm(nullptr), m_fetch(new PageFetch(this))
{
    Q_UNUSED(parent) // top-level: it outlives any window that opens it
    Frameless::setupWindow(this, QStringLiteral("telephonie_fond.png"), false);
    mpQuitButton->setPixmap(QStringLiteral("telephonie_close.png"));
    mpSaveButton->setPixmap(QStringLiteral("telephonie_save.png"));
    // Small enough for the longest option captions to stand between their columns' edges.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    QPalette browser = mpMessagesBrowser->palette();
    browser.setBrush(QPalette::Base, QBrush(Skin::pixmap(QStringLiteral("messages_fond.png"))));
    mpMessagesBrowser->setPalette(browser);
    Skin::resolveImagesIn(mpMessagesBrowser->document());

    const QList<QWidget*> notification{mpNotificationLabel, mpEmailLabel, mpType1Combo, mpType2Combo,
                                       mpType3Combo,        mpType4Combo, mpEmail1Edit, mpEmail2Edit,
                                       mpEmail3Edit,        mpEmail4Edit};
    for (QWidget* widget : notification)
        widget->hide();

    connect(m_fetch, &PageFetch::fetched, this, &TelephonyFormImpl::httpDone);
    connect(m_fetch, &PageFetch::failed, this, &TelephonyFormImpl::transferFailed);
}

void TelephonyFormImpl::showEvent(QShowEvent* event)
{
    if (m_firstShow) {
        m_firstShow = false;
        updateToggleButtons();
        m_busy = true;
        m_replyState = IndexPage;
        m_fetch->fetchAccountPage(telPath(QStringLiteral("index.pl")));
    }
    TelephonyForm::showEvent(event);
}

void TelephonyFormImpl::send(ReplyState state, const QString& path)
{
    m_busy = true;
    m_replyState = state;
    m_fetch->fetch(QStringLiteral(TAVLIN_SUBSCRIBER_HOST), path);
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

void TelephonyFormImpl::transferFailed()
{
    if (m_replyState <= NotificationPage) {
        loadingFailed(FetchFailed);
        return;
    }
    m_busy = false;
    alertAndClose(this, FetchFailed);
}

// A load that did not reach its end leaves widgets that were never read: the next show reads
// the pages again, so that a save never sends them back as the line's options.
void TelephonyFormImpl::loadingFailed(const QString& message)
{
    m_busy = false;
    m_firstShow = true;
    alertAndClose(this, message);
}

void TelephonyFormImpl::readIndex(const QString& page)
{
    const TelephonyLinks links = extractTelephonyLinks(page);
    m_serviceLink = links.service;
    m_notificationLink = links.notification;
    // Without its links the page is not the telephone index (a refused login, for one).
    if (m_serviceLink.isEmpty()) {
        loadingFailed(providerUnavailableMessage());
        return;
    }
    send(ServicePage, telPath(m_serviceLink));
}

void TelephonyFormImpl::readService(const QString& page)
{
    setOptions(readServiceOptions(page));
    send(NotificationPage, telPath(m_notificationLink));
}

void TelephonyFormImpl::readNotification(const QString& page)
{
    m_messagesPage = messagesHtml(page);
    mpMessagesBrowser->setHtml(m_messagesPage);
    setNotificationSettings(readNotificationSettings(page));
    m_busy = false;
}

void TelephonyFormImpl::saveConfiguration()
{
    // A save while the options are still being read would send unread values.
    if (m_busy)
        return;
    send(ServiceSave,
         telPath(QStringLiteral("adminservice_valid.pl?")) + serviceQuery(options(), m_serviceLink));
}

void TelephonyFormImpl::serviceSaved(const QString& page)
{
    if (const std::optional<QString> error = serviceSaveError(page)) {
        m_busy = false;
        AlertFormImpl::alert(this, *error);
        return;
    }
    send(NotificationSave, telPath(QStringLiteral("notification_tel_valid.pl?")) +
                               notificationQuery(notificationSettings(), m_serviceLink));
}

void TelephonyFormImpl::notificationSaved(const QString& page)
{
    m_busy = false;
    if (const std::optional<QString> error = notificationSaveError(page)) {
        AlertFormImpl::alert(this, *error);
        return;
    }
    AlertFormImpl::alert(this, QStringLiteral("Données sauvegardées."));
    accept();
}

void TelephonyFormImpl::updateToggleButtons()
{
    static const QColor on(91, 175, 0);
    static const QColor off(196, 0, 0);
    for (QPushButton* toggle : toggleButtons()) {
        const bool checked = toggle->isChecked();
        toggle->setIcon(QIcon(Skin::pixmap(checked ? QStringLiteral("on.png") : QStringLiteral("off.png"))));
        QPalette palette = toggle->palette();
        palette.setColor(QPalette::Button, checked ? on : off);
        toggle->setPalette(palette);
        toggle->setAutoFillBackground(true);
    }
}

void TelephonyFormImpl::showLink(const QString& link)
{
    mpMessagesBrowser->setHtml(m_messagesPage);
    openInBrowser(this, QStringLiteral("http://" TAVLIN_SUBSCRIBER_HOST "/admin/tel/") + link);
}

ServiceOptions TelephonyFormImpl::options() const
{
    ServiceOptions options;
    options.absent = mpAbsentChkBox->isChecked();
    options.derange = mpDerangeChkBox->isChecked();
    options.identite = mpIdentiteChkBox->isChecked();
    options.renvoi = mpRenvoiChkBox->isChecked();
    options.anonymes = mpAnonymesChkBox->isChecked();
    options.transoccup = mpTransOccupChkBox->isChecked();
    options.instance = mpInstanceChkBox->isChecked();
    options.transinc = mpTransIncChkBox->isChecked();
    options.transrep = mpTransRepChkBox->isChecked();
    options.appsort = mpAppSortEdit->text();
    options.occup = mpOccupEdit->text();
    options.incon = mpInconEdit->text();
    options.nonrep = mpNonRepEdit->text();
    options.delai = mpDelaiEdit->text();
    return options;
}

void TelephonyFormImpl::setOptions(const ServiceOptions& options)
{
    mpAbsentChkBox->setChecked(options.absent);
    mpDerangeChkBox->setChecked(options.derange);
    mpAppSortEdit->setText(options.appsort);
    mpIdentiteChkBox->setChecked(options.identite);
    mpRenvoiChkBox->setChecked(options.renvoi);
    mpAnonymesChkBox->setChecked(options.anonymes);
    mpTransOccupChkBox->setChecked(options.transoccup);
    mpOccupEdit->setText(options.occup);
    mpInstanceChkBox->setChecked(options.instance);
    mpTransIncChkBox->setChecked(options.transinc);
    mpInconEdit->setText(options.incon);
    mpTransRepChkBox->setChecked(options.transrep);
    mpNonRepEdit->setText(options.nonrep);
    mpDelaiEdit->setText(options.delai);
}

NotificationSettings TelephonyFormImpl::notificationSettings() const
{
    NotificationSettings settings;
    const QComboBox* types[] = {mpType1Combo, mpType2Combo, mpType3Combo, mpType4Combo};
    const QLineEdit* emails[] = {mpEmail1Edit, mpEmail2Edit, mpEmail3Edit, mpEmail4Edit};
    for (int i = 0; i < 4; ++i) {
        settings.types[i] = types[i]->currentIndex();
        settings.emails[i] = emails[i]->text();
    }
    return settings;
}

void TelephonyFormImpl::setNotificationSettings(const NotificationSettings& settings)
{
    QComboBox* types[] = {mpType1Combo, mpType2Combo, mpType3Combo, mpType4Combo};
    QLineEdit* emails[] = {mpEmail1Edit, mpEmail2Edit, mpEmail3Edit, mpEmail4Edit};
    for (int i = 0; i < 4; ++i) {
        emails[i]->setText(settings.emails[i]);
        types[i]->setCurrentIndex(settings.types[i]);
    }
}

#include "moc_telephonyformimpl.cpp"
