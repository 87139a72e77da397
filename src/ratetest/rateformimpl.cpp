/*
 * Runs the speed-test dialog. getData waits for any proxy secrets and starts the latency probe's
 * rest phase. The probe's restDone starts the test-file download, timed with the replaceable
 * stopwatch, while the probe samples under load. printResult shows the rate, the offer comparison
 * and the line figures, stops the probe and emits rateMeasured; underLoadDone then adds the
 * latency line. A failed download alerts and closes the dialog.
 */
#include "ratetest/rateformimpl.h"

#include "base/buildconstants.h"
#include "net/pageclient.h"
#include "net/site.h"
#include "ratetest/latencyprobe.h"
#include "ratetest/ratefigures.h"
#include "widgets/alertformimpl.h"
#include "widgets/busycursor.h"
#include "widgets/frameless.h"
#include "widgets/pagefailure.h"
#include "widgets/secretwait.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <limits>

namespace {

qint64 steadyClock()
{
    // Started on the first call and kept for the program's life, so every reading shares one
    // origin and differences are monotonic milliseconds.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

RateFormImpl::Clock& stopwatch()
{
    // Only the download timing goes through this replaceable clock; the latency probe is always
    // given steadyClock.
    static RateFormImpl::Clock current = steadyClock;
    return current;
}

// The skin leaves the labels no room to spare: shrink the font until the text fits its box.
void fitFont(QLabel* label)
{
    QFont font = label->font();
    // Steps down half a point at a time; when no size above 6 fits, the label keeps the last one
    // tried. A font sized in pixels reports a point size of -1 and is left unchanged.
    for (qreal size = font.pointSizeF(); size > 6; size -= 0.5) {
        font.setPointSizeF(size);
        label->setFont(font);
        if (label->heightForWidth(label->width()) <= label->height())
            return;
    }
}

// Where the test's connections go: through a proxy, only the proxy can be reached.
LatencyProbe* latencyProbe(QObject* parent)
{
    const ProxySetting proxy = storedProxy();
    const Site site = Sites::rate();
    // The probe is built once, with the proxy setting stored when the dialog is created.
    return proxy.on ? new LatencyProbe(proxy.host, proxy.port, steadyClock, parent)
                    : new LatencyProbe(site.host, site.port(), steadyClock, parent);
}

} // namespace

void RateFormImpl::setClock(Clock replacement)
{
    // An empty replacement puts the steady clock back.
    stopwatch() = replacement ? std::move(replacement) : Clock(steadyClock);
}

RateFormImpl::RateFormImpl(QWidget*)
    : QDialog(nullptr), m_client(new PageClient(storedProxy(), Account(), this)),
      m_latency(latencyProbe(this))
{
    setObjectName(QStringLiteral("RateFormImpl"));
    m_ui.setupUi(this);
    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    connect(m_ui.mpStartButton, qOverload<>(&MyButton::clicked), this, &RateFormImpl::getData);
    Frameless::setupWindow(this, QStringLiteral("debitfond.png"), true, [this] {
        // Not a second test while one runs.
        if (m_ui.mpStartButton->isEnabled())
            getData();
    });
    setStartCaption(false);

    m_ui.mpProgressBackground->setAutoFillBackground(true);
    QPalette track = m_ui.mpProgressBackground->palette();
    // The track behind the bar is filled with the palette's Base colour.
    track.setColor(QPalette::Window, track.color(QPalette::Base));
    m_ui.mpProgressBackground->setPalette(track);
    Frameless::setBackground(m_ui.mpProgressLabel, Skin::pixmap(QStringLiteral("progressbar.png")));
    // Hidden until a test starts; getData shows it at width 0.
    m_ui.mpProgressLabel->hide();

    m_ui.mpResultLabel->setText(RateFigures::initialResultText());
    fitFont(m_ui.mpRecommandationLabel);
    fitFont(m_ui.mpResultLabel);
    // Both line texts are empty at first, so the recommendation shows and the line label stays
    // hidden.
    showLineText();

    showWaitCursorWhileBusy(m_client);
    // The download starts only once the rest measure has ended, so the rest connections run on an
    // idle line.
    connect(m_latency, &LatencyProbe::restDone, this, &RateFormImpl::startDownload);
    connect(m_latency, &LatencyProbe::underLoadDone, this, [this] {
        // Runs once the last connection under load has ended after stopUnderLoad; a failed phase
        // reads as unavailable.
        m_latencyText = RateFigures::latencyText(m_latency->atRestMs(), m_latency->underLoadMs());
        showLineText();
    });
    m_start = stopwatch()();
}

RateFormImpl::~RateFormImpl()
{
    // A dialog closed during the rest measure still holds the wait cursor that getData set.
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
}

void RateFormImpl::setLineRate(std::optional<int> downKbits)
{
    m_lineDownKbits = downKbits;
}

void RateFormImpl::setStartCaption(bool testing)
{
    if (testing)
        m_ui.mpStartButton->setText(35, 15, QStringLiteral("Test en cours..."));
    else
        m_ui.mpStartButton->setText(30, 15, QStringLiteral("Effectuer le test"));
}

void RateFormImpl::getData()
{
    // Proxy credentials are not known yet: wait for them, rebuild the client's connection with
    // them, then start over.
    if (!SecretWait::allKnown(proxySecrets()))
        return SecretWait::whenKnown(this, proxySecrets(), [this] {
            m_client->setConnection(storedProxy(), Account());
            getData();
        });
    m_ui.mpStartButton->setEnabled(false);
    setStartCaption(true);
    m_ui.mpProgressLabel->resize(0, RateFigures::ProgressHeight);
    m_ui.mpProgressLabel->show();
    // A previous test's line and latency lines are cleared so they do not sit beside the new
    // results.
    m_lineFigures.clear();
    m_latencyText.clear();
    showLineText();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Recorded so that startDownload or the destructor restores the cursor exactly once.
    m_waitCursor = true;
    m_latency->measureAtRest(RateFigures::RestConnections);
}

void RateFormImpl::startDownload()
{
    RequestOptions options;
    // The body only matters for its duration: nothing keeps it.
    options.discardBody = true;
    // A slow line takes over an hour for the file; the stall timeout still catches a dead one.
    options.deadlineMs = std::numeric_limits<int>::max();
    PageReply* reply = m_client->get(Sites::rate(), RateFigures::testFilePath(), options);
    connect(reply, &PageReply::progress, this, &RateFormImpl::updateProgressBar);
    connect(reply, &PageReply::finished, this, [this, reply] {
        // A failed reply, or a body that is not the whole test file, yields an error text; an
        // empty string means success.
        const bool whole = !reply->failed() &&
                           RateFigures::isWholeTestFile(reply->status(), reply->contentLength(), reply->bodySize());
        printResult(whole ? QString() : failureText(*reply, QStringLiteral("Impossible de contacter le serveur.")));
    });
    // Timing starts after the request is made and ends in printResult.
    m_start = stopwatch()();
    m_latency->startUnderLoad(RateFigures::LoadIntervalMs);
    if (m_waitCursor) {
        m_waitCursor = false;
        QApplication::restoreOverrideCursor();
    }
}

void RateFormImpl::updateProgressBar(int done, int total)
{
    // A total not known yet gives width 0, so the bar stays empty until the reply reports one.
    m_ui.mpProgressLabel->resize(RateFigures::progressWidth(done, total), RateFigures::ProgressHeight);
}

void RateFormImpl::showLineText()
{
    QStringList lines{m_lineFigures, m_latencyText};
    // Empty entries are dropped so no blank line is joined in.
    lines.removeAll(QString());
    // The advice before the test gives its place to what the test found about the line.
    m_ui.mpRecommandationLabel->setVisible(lines.isEmpty());
    m_ui.mpLineLabel->setVisible(!lines.isEmpty());
    m_ui.mpLineLabel->setText(lines.join(QStringLiteral("<BR>")));
    fitFont(m_ui.mpLineLabel);
}

void RateFormImpl::printResult(const QString& error)
{
    if (!error.isEmpty()) {
        // The probe is stopped so it stops connecting; reject then closes the dialog without a
        // rate.
        m_latency->stopUnderLoad();
        AlertFormImpl::alert(this, error);
        reject();
        return;
    }
    // For example, 8000 ms elapsed gives 512 Ko/s.
    const RateFigures::Rate rate = RateFigures::rateFor(stopwatch()() - m_start);
    m_ui.mpStartButton->setEnabled(true);
    setStartCaption(false);
    m_ui.mpProgressLabel->resize(RateFigures::FullProgressWidth, RateFigures::ProgressHeight);
    m_ui.mpResultLabel->setText(RateFigures::resultText(rate));
    m_ui.mpCommentLabel->setText(RateFigures::verdict(rate.kiloBytesPerSecond));
    const RateFigures::LineComparison line =
        RateFigures::compareWithLine(m_lineDownKbits, rate.kiloBytesPerSecond);
    // With no line rate, or one under 10 kbit/s, both parts are empty and the line figures stay
    // empty.
    m_lineFigures =
        line.verdict.isEmpty() ? line.figures : line.figures + QStringLiteral("<BR>") + line.verdict;
    showLineText();
    // Latency under load is sampled to the end of the download; its text comes later through
    // underLoadDone.
    m_latency->stopUnderLoad();
    // Only a successful test is reported, stamped with the current date and time.
    emit rateMeasured({QDateTime::currentDateTime(), rate.kiloBitsPerSecond, rate.kiloBytesPerSecond});
}

#include "moc_rateformimpl.cpp"
