/*
 * Shows the line's stored readings and its measured rates over time, each page holding a chart
 * above a table, for the last month, the last year or everything. The constructor copies both
 * lists from the store once and wraps them in read-only table models. It builds both charts, then
 * opens on the line page and the default range. Each range button reruns showRange, which rebuilds
 * every series from the copied lists through HistoryView and refits the time and value axes. The
 * export button writes the readings as CSV.
 */
#include "history/historyformimpl.h"

#include "history/historystore.h"
#include "widgets/alertformimpl.h"
#include "widgets/frameless.h"
#include "widgets/modal.h"

#include <QAbstractTableModel>
#include <QChart>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineSeries>
#include <QStandardPaths>
#include <QValueAxis>

#include <algorithm>
#include <functional>

namespace {

// A read-only table whose cells come from a function of (row, column).
class CellModel : public QAbstractTableModel
{
public:
    using Cell = std::function<QString(int, int)>;
    // The row count is fixed here. The model never signals inserts or removals, so the data that
    // cell reads must keep its size while the model is shown.
    CellModel(const QStringList& headers, int rows, Cell cell, QObject* parent)
        : QAbstractTableModel(parent), m_headers(headers), m_rows(rows), m_cell(std::move(cell))
    {
    }
    // Rows exist only under the invisible root; an item index has no children, which keeps the
    // model a flat table. Columns follow the same rule below.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    // Only display text and alignment are answered. Column 0 is left-aligned and every other
    // column right-aligned, so numbers line up.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return m_cell(index.row(), index.column());
        if (role == Qt::TextAlignmentRole)
            return int(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                           : Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // value() gives an empty string for a section past the last header instead of failing.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headers.value(section);
        return QVariant();
    }

private:
    QStringList m_headers;
    int m_rows;
    // Called for every visible cell on each repaint, so it should stay cheap; the lambdas given to
    // it here only index a vector.
    Cell m_cell;
};

// The skin's light card, under the chart and the table.
const QColor cardColour(0xf6, 0xf8, 0xfc);
// Colours for the down rate, the up rate and the noise margin. The rate chart reuses the down
// colour for its single series.
const QColor downColour(0x1a, 0x63, 0xcf);
const QColor upColour(0x2e, 0xa0, 0x5a);
const QColor marginColour(0xe0, 0x7b, 0x16);

// Adding the series hands it to the chart. The returned pointer lets showRange replace its points
// later.
QLineSeries* addSeries(QChart* chart, const QString& name, const QColor& colour)
{
    auto* series = new QLineSeries(chart);
    series->setName(name);
    series->setPen(QPen(colour, 1.6));
    chart->addSeries(series);
    return series;
}

// Value axes start at 0 and show whole numbers on five ticks; showRange sets their maximum.
QValueAxis* valueAxis(QChart* chart, const QString& title, Qt::Alignment side)
{
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setTickCount(5);
    axis->setMin(0);
    chart->addAxis(axis, side);
    return axis;
}

// The view's own chart: one handed to setChart() would leave the view's first chart ownerless.
QChart* prepareChart(QChartView* view)
{
    QChart* chart = view->chart();
    // Small margins and square corners let the plot fill the card. The view's brush matches the
    // chart's so no other colour shows around it.
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(cardColour);
    chart->legend()->setAlignment(Qt::AlignTop);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(cardColour);
    return chart;
}

// Each axis must already have been added to the chart, as addAxis does in the callers, or
// attachAxis does not scale the series to it.
void attach(QLineSeries* series, QDateTimeAxis* time, QValueAxis* values)
{
    series->attachAxis(time);
    series->attachAxis(values);
}

double maxY(const QVector<QPointF>& points)
{
    // Starting from 0 means an empty list, or one with no positive value, gives 0, and the
    // callers' minimum range takes over.
    double top = 0;
    for (const QPointF& p : points)
        top = std::max(top, p.y());
    return top;
}

// The visible stretch of time: the range, or from the first point when everything is shown.
void setTimeSpan(QDateTimeAxis* axis, HistoryView::Range range, const QVector<QPointF>& points)
{
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime from = HistoryView::rangeStart(range, now);
    // With no start, the span begins at the first point's time, its x being milliseconds since the
    // epoch. With no points it starts a month back, so the axis never has an empty span.
    if (!from.isValid())
        from =
            points.isEmpty() ? now.addMonths(-1) : QDateTime::fromMSecsSinceEpoch(qint64(points.first().x()));
    axis->setRange(from, now);
    // A month needs day labels; a year or everything needs only months and years.
    axis->setFormat(range == HistoryView::Range::Month ? QStringLiteral("dd/MM") : QStringLiteral("MM/yyyy"));
}

void fitTable(QTableView* table)
{
    // Smaller text and rows 19 pixels high fit more readings on the page.
    QFont small = table->font();
    small.setPixelSize(11);
    table->setFont(small);
    table->horizontalHeader()->setFont(small);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    // Stretch is set for all sections first, so the later call for section 0 overrides it and
    // keeps the first column at 90 pixels.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    table->horizontalHeader()->resizeSection(0, 90);
    table->verticalHeader()->setDefaultSectionSize(19);
}

// The pages stand on the skin's card, not on the window's picture that children inherit.
void paintCard(QWidget* widget)
{
    // The palette is copied, changed and set back. Auto-fill makes the widget paint its Window
    // colour instead of letting the parent's picture show through.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, cardColour);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xea, 0xef, 0xf7));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

HistoryFormImpl::HistoryFormImpl(QWidget* parent, HistoryStore* store) : QDialog(parent)
{
    setObjectName(QStringLiteral("HistoryFormImpl"));
    m_ui.setupUi(this);
    Frameless::setupWindow(this, QStringLiteral("historique_fond.png"), true);
    // The store is used only here: its lists are copied below and the dialog keeps no pointer to
    // it.
    HistoryStore& history = store ? *store : HistoryStore::shared();
    // These copies are taken once, so readings recorded while the dialog is open appear only when
    // it is opened again.
    m_readings = history.readings();
    m_rates = history.rates();

    connect(m_ui.mpQuitButton, qOverload<>(&MyButton::clicked), this, &QDialog::reject);
    // Indexes 0 and 1 must match the order of the pages in mpPages.
    connect(m_ui.mpLinePageButton, qOverload<>(&MyButton::clicked), this, [this] { showPage(0); });
    connect(m_ui.mpRatePageButton, qOverload<>(&MyButton::clicked), this, [this] { showPage(1); });
    connect(m_ui.mpMonthButton, qOverload<>(&MyButton::clicked), this,
            [this] { showRange(HistoryView::Range::Month); });
    connect(m_ui.mpYearButton, qOverload<>(&MyButton::clicked), this,
            [this] { showRange(HistoryView::Range::Year); });
    connect(m_ui.mpAllButton, qOverload<>(&MyButton::clicked), this,
            [this] { showRange(HistoryView::Range::All); });
    connect(m_ui.mpExportButton, qOverload<>(&MyButton::clicked), this, &HistoryFormImpl::exportReadings);

    // The lambdas hold references to the member vectors, which live as long as the dialog that
    // also parents the models. The vectors must not change size later, because each model's row
    // count is fixed. For example, with three readings the table asks for rows 0 to 2, and
    // readingCell gets readings.at(row) and the column.
    const QVector<LineReading>& readings = m_readings;
    m_ui.mpLineTable->setModel(new CellModel(
        HistoryView::readingHeaders(), int(readings.size()),
        [&readings](int row, int column) { return HistoryView::readingCell(readings.at(row), column); },
        this));
    const QVector<RateReading>& rates = m_rates;
    m_ui.mpRateTable->setModel(new CellModel(
        HistoryView::rateHeaders(), int(rates.size()),
        [&rates](int row, int column) { return HistoryView::rateCell(rates.at(row), column); }, this));
    m_ui.mpLineTable->setAccessibleName(QStringLiteral("Relevés de la ligne"));
    m_ui.mpRateTable->setAccessibleName(QStringLiteral("Débits mesurés"));
    m_ui.mpLineChart->setAccessibleName(QStringLiteral("Graphique des débits ATM et de la marge de bruit"));
    m_ui.mpRateChart->setAccessibleName(QStringLiteral("Graphique des débits mesurés"));
    // Only the page stack takes the card palette; the rest of the window keeps the frameless
    // background picture.
    paintCard(m_ui.mpPages);
    fitTable(m_ui.mpLineTable);
    fitTable(m_ui.mpRateTable);
    // Both charts are built before showRange, which uses the series and axes they create.
    buildLineChart();
    buildRateChart();
    showPage(0);
    // m_range starts as Year, so the dialog opens on the last year.
    showRange(m_range);
}

void HistoryFormImpl::buildLineChart()
{
    QChart* chart = prepareChart(m_ui.mpLineChart);
    m_down = addSeries(chart, QStringLiteral("Débit ATM descendant (kbit/s)"), downColour);
    m_up = addSeries(chart, QStringLiteral("Débit ATM montant (kbit/s)"), upColour);
    m_margin = addSeries(chart, QStringLiteral("Marge de bruit (dB)"), marginColour);
    // The time axis is added to the chart before any series is attached to it.
    m_lineAxes.time = new QDateTimeAxis(chart);
    chart->addAxis(m_lineAxes.time, Qt::AlignBottom);
    m_lineAxes.left = valueAxis(chart, QStringLiteral("kbit/s"), Qt::AlignLeft);
    m_lineAxes.right = valueAxis(chart, QStringLiteral("dB"), Qt::AlignRight);
    // The two rates share the left axis and the margin has the right one, so kbit/s and dB each
    // get their own scale.
    attach(m_down, m_lineAxes.time, m_lineAxes.left);
    attach(m_up, m_lineAxes.time, m_lineAxes.left);
    attach(m_margin, m_lineAxes.time, m_lineAxes.right);
    // With no readings, the axes and empty series still show, under a title telling how readings
    // are made.
    if (m_readings.isEmpty())
        chart->setTitle(
            QStringLiteral("Aucun relevé pour l'instant : ouvrez les caractéristiques de ligne."));
}

void HistoryFormImpl::buildRateChart()
{
    QChart* chart = prepareChart(m_ui.mpRateChart);
    m_rate = addSeries(chart, QStringLiteral("Débit mesuré (kbit/s)"), downColour);
    m_rate->setPointsVisible(true); // tests are few and far between: each one shows
    m_rateAxes.time = new QDateTimeAxis(chart);
    chart->addAxis(m_rateAxes.time, Qt::AlignBottom);
    m_rateAxes.left = valueAxis(chart, QStringLiteral("kbit/s"), Qt::AlignLeft);
    attach(m_rate, m_rateAxes.time, m_rateAxes.left);
    if (m_rates.isEmpty())
        chart->setTitle(QStringLiteral("Aucune mesure pour l'instant : lancez le test du débit."));
}

void HistoryFormImpl::showPage(int page)
{
    m_ui.mpPages->setCurrentIndex(page);
    // Page 0 is the line and page 1 the rates. Any other index still switches the stack, but it
    // leaves both buttons on their inactive pictures and hides export.
    m_ui.mpLinePageButton->setPixmap(page == 0 ? QStringLiteral("historique_ligne_actif.png")
                                               : QStringLiteral("historique_ligne.png"));
    m_ui.mpRatePageButton->setPixmap(page == 1 ? QStringLiteral("historique_debit_actif.png")
                                               : QStringLiteral("historique_debit.png"));
    // The readings are the line's: only its page exports them.
    m_ui.mpExportButton->setVisible(page == 0);
}

void HistoryFormImpl::showRange(HistoryView::Range range)
{
    using HistoryView::Range;
    m_range = range;
    // Each button's picture is its base name plus _actif.png when it is the chosen range, and plus
    // .png otherwise; for example, Year gives historique_annee_actif.png.
    const struct
    {
        MyButton* button;
        Range range;
        const char* image;
    } buttons[] = {
        {m_ui.mpMonthButton, Range::Month, "historique_mois"},
        {m_ui.mpYearButton, Range::Year, "historique_annee"},
        {m_ui.mpAllButton, Range::All, "historique_tout"},
    };
    for (const auto& b : buttons)
        b.button->setPixmap(QString::fromLatin1(b.image) +
                            (b.range == range ? QStringLiteral("_actif.png") : QStringLiteral(".png")));

    // One start time filters both pages, so they always show the same range.
    const QDateTime from = HistoryView::rangeStart(range, QDateTime::currentDateTime());
    const HistoryView::LineSeries line = HistoryView::lineSeries(m_readings, from);
    m_down->replace(line.down);
    m_up->replace(line.up);
    m_margin->replace(line.margin);
    // The margin points stand in for the span's start when no down rate was read.
    setTimeSpan(m_lineAxes.time, range, line.down.isEmpty() ? line.margin : line.down);
    // The axis gets ten percent headroom with a floor of 1000 kbit/s. A top of 8000 gives 8800
    // before rounding, while any top under about 909 leaves 1000, so an empty chart still has a
    // scale.
    m_lineAxes.left->setRange(0, std::max(1000.0, std::max(maxY(line.down), maxY(line.up)) * 1.1));
    // applyNiceNumbers may widen the range and adjust the ticks to round values.
    m_lineAxes.left->applyNiceNumbers();
    // The margin axis gets twenty percent headroom with a floor of 10 dB. A 6 dB top gives 10, and
    // a 12 dB top gives 14.4 before rounding.
    m_lineAxes.right->setRange(0, std::max(10.0, maxY(line.margin) * 1.2));
    m_lineAxes.right->applyNiceNumbers();

    const QVector<QPointF> rate = HistoryView::rateSeries(m_rates, from);
    m_rate->replace(rate);
    setTimeSpan(m_rateAxes.time, range, rate);
    m_rateAxes.left->setRange(0, std::max(1000.0, maxY(rate) * 1.1));
    m_rateAxes.left->applyNiceNumbers();
}

void HistoryFormImpl::exportReadings()
{
    // Suggests a CSV file in the user's documents folder; the default suffix adds .csv when the
    // chosen name has none.
    QFileDialog dialog(this, QStringLiteral("Exporter l'historique de la ligne"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                           QStringLiteral("/historique-ligne.csv"),
                       QStringLiteral("Tableur (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Cancelling, or accepting with no file, writes nothing and shows no alert.
    if (Modal::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QFile file(dialog.selectedFiles().first());
    // Truncate overwrites an existing file. A failed open, a negative write or a failed flush each
    // give one alert naming the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(HistoryView::readingsCsv(m_readings)) < 0 || !file.flush()) {
        AlertFormImpl::alert(this, QStringLiteral("Impossible d'enregistrer le fichier ") + file.fileName() +
                                       QStringLiteral("."));
    }
}

#include "moc_historyformimpl.cpp"
