#pragma once

#include "base/linereading.h"
#include "ui_rateform.h"

#include <QDialog>

#include <functional>
#include <optional>

class LatencyProbe;
class PageClient;

// The download-speed test: times the download of the rate-test file and rates it.
class RateFormImpl : public QDialog
{
    Q_OBJECT
public:
    // Top-level whatever `parent` is.
    explicit RateFormImpl(QWidget* parent = nullptr);
    ~RateFormImpl() override;

    // Milliseconds from any fixed origin; tests replace it to get a known duration.
    using Clock = std::function<qint64()>;
    static void setClock(Clock clock);

    // The line's downstream rate at its last reading, none when unknown: the measure is then
    // also given against the line's capacity.
    void setLineRate(std::optional<int> downKbits);

public:
    void getData();

signals:
    // A test ended with a rate, for whoever keeps the speed history.
    void rateMeasured(const RateReading& rate);

private:
    // `error` says why the transfer failed; empty, it succeeded.
    void printResult(const QString& error);
    void updateProgressBar(int done, int total);

private:
    void startDownload();
    void showLineText();
    void setStartCaption(bool testing);

    PageClient* m_client;
    LatencyProbe* m_latency;
    std::optional<int> m_lineDownKbits;
    QString m_lineFigures;
    QString m_latencyText;
    // The wait cursor of the latency at rest, before the download has its own.
    bool m_waitCursor = false;
    qint64 m_start = 0;
    Ui::RateForm m_ui;
};
