#pragma once

#include "base/linereading.h"
#include "history/historyview.h"
#include "ui_historyform.h"

#include <QDialog>

class HistoryStore;
class QAbstractSeries;
class QChart;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// The readings of the line and the measured speeds over time: a chart above a table, on two
// pages, over the last month, year or everything.
class HistoryFormImpl : public QDialog
{
    Q_OBJECT
public:
    // The program's own store when `store` is null.
    explicit HistoryFormImpl(QWidget* parent = nullptr, HistoryStore* store = nullptr);

private:
    struct Axes
    {
        QDateTimeAxis* time;
        QValueAxis* left;
        QValueAxis* right;
    };

    void buildLineChart();
    void buildRateChart();
    void showPage(int page);
    void showRange(HistoryView::Range range);
    void exportReadings();

    QVector<LineReading> m_readings;
    QVector<RateReading> m_rates;
    HistoryView::Range m_range = HistoryView::Range::Year;
    QLineSeries* m_down = nullptr;
    QLineSeries* m_up = nullptr;
    QLineSeries* m_margin = nullptr;
    QLineSeries* m_rate = nullptr;
    Axes m_lineAxes{};
    Axes m_rateAxes{};
    Ui::HistoryForm m_ui;
};
