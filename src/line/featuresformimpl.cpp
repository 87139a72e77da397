/*
 * Dialog that downloads the technical tracking page for the stored account when it is first shown
 * and displays its values in labels. Depending on the layout, it also shows the DSLAM table or a
 * notice in a narrow frame. Control runs showEvent → SecretWait::whenKnown → getData →
 * PageReply::finished → showPage, which archives the page when the setting asks, fills the labels,
 * picks showDetails or showNarrow and emits lineRead. m_summary carries the clipboard head from
 * showPage to copyLineFeatures, and the copy button stays disabled until a page is shown.
 */
#include "line/featuresformimpl.h"

#include "base/buildconstants.h"
#include "base/datetext.h"
#include "base/offer.h"
#include "base/settings.h"
#include "line/archive.h"
#include "line/featurespage.h"
#include "line/linereading.h"
#include "net/pageclient.h"
#include "net/site.h"
#include "widgets/alertformimpl.h"
#include "widgets/busycursor.h"
#include "widgets/frameless.h"
#include "widgets/pagefailure.h"
#include "widgets/secretwait.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>

// The client gets the proxy and account known at construction; showEvent sets them again before
// loading.
FeaturesFormImpl::FeaturesFormImpl(QWidget* parent)
    : QDialog(parent), m_client(new PageClient(storedProxy(), storedAccount(), this))
{
    setObjectName(QStringLiteral("FeaturesFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(m_ui.mpCopyButton, qOverload<>(&MyButton::clicked), this, &FeaturesFormImpl::copyLineFeatures);
    connect(m_ui.mpHistoryButton, qOverload<>(&MyButton::clicked), this, &FeaturesFormImpl::historyRequested);
    Frameless::setupWindow(this, QStringLiteral("caracfond.png"), true);
    // The narrow frame depends on the configured offer and is applied at first show, before any
    // page arrives.
    m_narrow = Offer::current().narrowLayout();
    for (QLabel* label : findChildren<QLabel*>()) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(pal);
    }
    m_ui.mpFeaturesEdit->setAutoFormatting(QTextEdit::AutoAll);
    m_ui.mpFeaturesEdit->viewport()->setAutoFillBackground(false);
    showWaitCursorWhileBusy(m_client);
}

void FeaturesFormImpl::showEvent(QShowEvent* event)
{
    // Only the first show starts a load; hiding and showing the dialog again does not reload.
    if (m_firstShow) {
        m_firstShow = false;
        if (m_narrow)
            applyNarrowFrame();
        SecretWait::whenKnown(this, accountSecrets(), [this] {
            // The window outlives a change of account: the load takes the one configured now.
            m_client->setConnection(storedProxy(), storedAccount());
            getData();
        });
    }
    QDialog::showEvent(event);
}

// Cut to its narrow width, the window would lose the right edge of its frame: draw the
// skin's own right edge at the new border.
void FeaturesFormImpl::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    const QPixmap skin = Frameless::background(this);
    // Example: a skin 420 px wide and a 380 px window give a copy of the skin's last 6 px columns
    // at x 374–380. With a device pixel ratio of 2, the source rectangle is 12 device pixels wide.
    const int edge = 6;
    const QSizeF size = skin.deviceIndependentSize();
    if (skin.isNull() || width() >= size.width())
        return;
    QPainter painter(this);
    const qreal ratio = skin.devicePixelRatio();
    painter.drawPixmap(QRectF(width() - edge, 0, edge, size.height()), skin,
                       QRectF(skin.width() - edge * ratio, 0, edge * ratio, skin.height()));
}

void FeaturesFormImpl::applyNarrowFrame()
{
    // Positions are absolute, so applying the frame twice (at first show and again from
    // showNarrow) gives the same layout.
    setMinimumWidth(380);
    setMaximumWidth(380);
    resize(380, height());
    m_ui.mpQuitButton->move(360, m_ui.mpQuitButton->y());
    m_ui.mpCopyButton->move(130, m_ui.mpCopyButton->y());
}

void FeaturesFormImpl::getData()
{
    RequestOptions options;
    options.referer = Sites::subscriber().origin() + QStringLiteral("/suivi/suivi_tech.html");
    PageReply* reply = m_client->getAccountPage(QStringLiteral("/suivi/suivi_techgrrr.pl"), options);
    connect(reply, &PageReply::finished, this, [this, reply] {
        if (reply->hasPage())
            showPage(reply->page());
        else
            alertAndClose(this,
                          failureText(*reply, QStringLiteral("Impossible de récupérer vos caractéristiques "
                                                             "de ligne auprès de Free.")));
    });
}

void FeaturesFormImpl::showPage(const QString& page)
{
    const LineFeatures features = extractLineFeatures(page);
    // Any page without the telephone value is taken as the provider being unavailable, and the
    // dialog closes.
    if (!features.telephoneFound) {
        alertAndClose(this, providerUnavailableMessage());
        return;
    }
    if (Settings::boolean(Settings::Key::Archivage))
        SaveData(page);

    // The rows hold references into features, so they are valid only inside this call.
    const struct
    {
        QLabel* label;
        const LineValue& value;
    } rows[] = {
        {m_ui.mpTelNumberLabel, features.telephone},
        {m_ui.mpOfferLabel, features.offer},
        {m_ui.mpNRALabel, features.nra},
        {m_ui.mpLengthLabel, features.length},
        {m_ui.mpAttenuationLabel, features.attenuation},
        {m_ui.mpIPLabel, features.ip},
        {m_ui.mpDNSLabel, features.dns},
        {m_ui.mpFreeboxNumberLabel, features.freeboxNumber},
    };
    for (const auto& row : rows) {
        row.label->setText(row.value.label);
        row.label->setVisible(row.value.shown);
    }
    m_summary = features.summary;

    if (features.layout == FeaturesLayout::Details)
        showDetails(features);
    else
        showNarrow(features);
    m_ui.mpCopyButton->setEnabled(true);
    // The reading is dated with DateText's today and the current clock time.
    emit lineRead(lineReading(features, QDateTime(DateText::today(), QTime::currentTime())));
}

void FeaturesFormImpl::showDetails(const LineFeatures& features)
{
    m_ui.mpDSLAMLabel->setText(features.dslamLabel);
    m_ui.mpFeaturesEdit->setHtml(features.tableHtml);
}

void FeaturesFormImpl::showNarrow(const LineFeatures& features)
{
    applyNarrowFrame();
    // Each call shifts these labels 15 px up from where they currently are.
    for (QLabel* label : {m_ui.mpNRALabel, m_ui.mpLengthLabel, m_ui.mpAttenuationLabel})
        label->move(label->x(), label->y() - 15);
    m_ui.mpDSLAMLabel->hide();
    // Without a notice, the Freebox label keeps the text and visibility showPage gave it.
    if (features.notice == NoticeKind::None)
        return;
    m_ui.mpFreeboxNumberLabel->setText(features.noticeLabel);
    m_ui.mpFreeboxNumberLabel->setWordWrap(true);
    if (features.notice == NoticeKind::Future) {
        m_ui.mpFreeboxNumberLabel->setFixedHeight(30);
    } else {
        // A notice longer than the line wraps into the free space above the IP label.
        const int free = m_ui.mpIPLabel->y() - m_ui.mpFreeboxNumberLabel->y() - 5;
        // The height is bounded between the current height and the room above the IP label.
        // Example: a current height of 15, a needed height of 45 and 40 px free give 40; text
        // needing 12 keeps 15.
        m_ui.mpFreeboxNumberLabel->setFixedHeight(
            qBound(m_ui.mpFreeboxNumberLabel->height(),
                   m_ui.mpFreeboxNumberLabel->heightForWidth(m_ui.mpFreeboxNumberLabel->width()), free));
    }
    m_ui.mpFreeboxNumberLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ui.mpFreeboxNumberLabel->show();
}

void FeaturesFormImpl::copyLineFeatures()
{
    QApplication::clipboard()->setText(featuresCopyText(m_summary, m_ui.mpFeaturesEdit->toPlainText()));
}

void FeaturesFormImpl::SaveData(const QString& page)
{
    // The archive goes to the default archiveFolder().
    saveArchive(page, DateText::today());
}

#include "moc_featuresformimpl.cpp"
