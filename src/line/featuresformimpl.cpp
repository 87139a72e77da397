#include "line/featuresformimpl.h"

#include "base/buildconstants.h"
#include "base/datetext.h"
#include "base/offer.h"
#include "base/settings.h"
#include "line/archive.h"
#include "line/featurespage.h"
#include "net/accountpage.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"
#include "widgets/pagefetch.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>

FeaturesFormImpl::FeaturesFormImpl(QWidget* parent) : FeaturesForm(parent), m_fetch(new PageFetch(this))
{
    Frameless::setupWindow(this, QStringLiteral("caracfond.png"), true);
    m_narrow = Offer::current().narrowLayout();
    for (QLabel* label : findChildren<QLabel*>()) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(pal);
    }
    mpQuitButton->setPixmap(QStringLiteral("caracclose.png"));
    mpCopyButton->setPixmap(QStringLiteral("caraccopie.png"));
    mpFeaturesEdit->setAutoFormatting(QTextEdit::AutoAll);
    mpFeaturesEdit->viewport()->setAutoFillBackground(false);
}

void FeaturesFormImpl::showEvent(QShowEvent* event)
{
    if (m_firstShow) {
        m_firstShow = false;
        if (m_narrow)
            applyNarrowFrame();
        connect(m_fetch, &PageFetch::fetched, this, &FeaturesFormImpl::showPage);
        connect(m_fetch, &PageFetch::failed, this, [this] {
            alertAndClose(this, QStringLiteral(
                                    "Impossible de récupérer vos caractéristiques de ligne auprès de Free."));
        });
        getData();
    }
    FeaturesForm::showEvent(event);
}

// Cut to its narrow width, the window would lose the right edge of its frame: draw the
// skin's own right edge at the new border.
void FeaturesFormImpl::paintEvent(QPaintEvent* event)
{
    FeaturesForm::paintEvent(event);
    const QPixmap skin = Frameless::background(this);
    const int edge = 6;
    if (skin.isNull() || width() >= skin.width())
        return;
    QPainter painter(this);
    painter.drawPixmap(width() - edge, 0, skin, skin.width() - edge, 0, edge, skin.height());
}

void FeaturesFormImpl::applyNarrowFrame()
{
    setMinimumWidth(380);
    setMaximumWidth(380);
    resize(380, height());
    mpQuitButton->move(360, mpQuitButton->y());
    mpCopyButton->move(130, mpCopyButton->y());
}

void FeaturesFormImpl::getData()
{
    m_fetch->fetchAccountPage(QStringLiteral("/suivi/suivi_techgrrr.pl"),
                              QStringLiteral("http://" TAVLIN_SUBSCRIBER_HOST "/suivi/suivi_tech.html"));
}

void FeaturesFormImpl::showPage(const QString& page)
{
    const LineFeatures features = extractLineFeatures(page);
    if (!features.telephoneFound) {
        alertAndClose(this, providerUnavailableMessage());
        return;
    }
    if (Settings::boolean(Settings::Key::Archivage))
        SaveData(page);

    const struct
    {
        QLabel* label;
        const LineValue& value;
    } rows[] = {
        {mpTelNumberLabel, features.telephone},
        {mpOfferLabel, features.offer},
        {mpNRALabel, features.nra},
        {mpLengthLabel, features.length},
        {mpAttenuationLabel, features.attenuation},
        {mpIPLabel, features.ip},
        {mpDNSLabel, features.dns},
        {mpFreeboxNumberLabel, features.freeboxNumber},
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
    mpCopyButton->setEnabled(true);
}

void FeaturesFormImpl::showDetails(const LineFeatures& features)
{
    mpDSLAMLabel->setText(features.dslamLabel);
    mpFeaturesEdit->setHtml(features.tableHtml);
}

void FeaturesFormImpl::showNarrow(const LineFeatures& features)
{
    applyNarrowFrame();
    for (QLabel* label : {mpNRALabel, mpLengthLabel, mpAttenuationLabel})
        label->move(label->x(), label->y() - 15);
    mpDSLAMLabel->hide();
    if (features.notice == NoticeKind::None)
        return;
    mpFreeboxNumberLabel->setText(features.noticeLabel);
    mpFreeboxNumberLabel->setWordWrap(true);
    if (features.notice == NoticeKind::Future) {
        mpFreeboxNumberLabel->setFixedHeight(30);
    } else {
        // A notice longer than the line wraps into the free space above the IP label.
        const int free = mpIPLabel->y() - mpFreeboxNumberLabel->y() - 5;
        mpFreeboxNumberLabel->setFixedHeight(
            qBound(mpFreeboxNumberLabel->height(),
                   mpFreeboxNumberLabel->heightForWidth(mpFreeboxNumberLabel->width()), free));
    }
    mpFreeboxNumberLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mpFreeboxNumberLabel->show();
}

void FeaturesFormImpl::copyLineFeatures()
{
    QApplication::clipboard()->setText(featuresCopyText(m_summary, mpFeaturesEdit->toPlainText()));
}

void FeaturesFormImpl::SaveData(const QString& page)
{
    saveArchive(page, DateText::today());
}

#include "moc_featuresformimpl.cpp"
