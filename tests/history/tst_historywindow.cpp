/*
 * Widget tests of the history window. Each test gets a fresh store file in init. cleanup deletes
 * every top-level window before destroying the store, so no window outlives the store it points
 * at. Most tests fill the store with readings timed relative to m_now, open HistoryFormImpl, and
 * read its charts and tables by object name. The export tests answer modal dialogs through
 * Modal::setAnswerer and clear it after. windowsFeedTheStore drives the main window against the
 * ProviderSim server started in initTestCase and checks the shared store.
 */
#include "app/mainformimpl.h"
#include "common/testsupport.h"
#include "history/historyformimpl.h"
#include "history/historystore.h"
#include "history/historyview.h"
#include "line/featuresformimpl.h"
#include "providersim.h"
#include "ratetest/rateformimpl.h"
#include "widgets/windowopener.h"

#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QLabel>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTableView>

namespace {

// Offer, length, attenuation and up rate are fixed, so each test varies only time, down rate and
// margin.
LineReading reading(const QDateTime& time, int down, std::optional<double> margin)
{
    LineReading r;
    r.time = time;
    r.offer = QStringLiteral("Freebox dégroupée");
    r.lengthMeters = 1850;
    r.attenuationDb = 24.5;
    r.downKbits = down;
    r.upKbits = 1024;
    r.noiseMarginDb = margin;
    return r;
}

// Series are taken by index in the chart's list. The tests compare index 0 with the down counts
// and index 2 with the margin counts.
QLineSeries* series(const QWidget* window, const char* chart, int index)
{
    return qobject_cast<QLineSeries*>(ui<QChartView>(window, chart)->chart()->series().value(index));
}

// Reads the model's display data, which is what the table shows.
QString cell(const QWidget* window, const char* table, int row, int column)
{
    const QAbstractItemModel* model = ui<QTableView>(window, table)->model();
    return model->data(model->index(row, column)).toString();
}

} // namespace

// The history window over a known store, and the readings the line and rate windows hand to it.
class TestHistoryWindow : public QObject
{
    Q_OBJECT

    ProviderSim m_sim;
    QTemporaryDir m_dir;
    std::unique_ptr<HistoryStore> m_store;
    // Taken once when the test object is built, so every test places its readings against the same
    // moment.
    const QDateTime m_now = QDateTime::currentDateTime();

private slots:
    void initTestCase() { QVERIFY(m_sim.listen()); }

    void init()
    {
        TestEnvironment::clearSettings();
        // The counter gives every test its own file name, so files left in m_dir by earlier rows
        // are never reopened.
        static int count = 0;
        m_store =
            std::make_unique<HistoryStore>(m_dir.filePath(QStringLiteral("history-%1.sqlite").arg(++count)));
    }

    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        // Flushing the deferred deletes destroys the windows now, before m_store.reset() frees the
        // store they point to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_store.reset();
    }

    void rangesAndTable_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("downPoints");
        QTest::addColumn<int>("marginPoints");
        // Readings at -400 days, -100 days, -3 days and -60 seconds, with no margin at -3 days.
        // Year gives 3 down and 2 margin points, Month 2 and 1, All 4 and 3.
        QTest::newRow("opens on the year") << QString() << 3 << 2;
        QTest::newRow("month") << "mpMonthButton" << 2 << 1;
        QTest::newRow("everything") << "mpAllButton" << 4 << 3;
    }

    void rangesAndTable()
    {
        QFETCH(QString, button);
        QFETCH(int, downPoints);
        QFETCH(int, marginPoints);
        m_store->record(reading(m_now.addDays(-400), 8128, 6.5));
        m_store->record(reading(m_now.addDays(-100), 3500, 2.5));
        m_store->record(reading(m_now.addDays(-3), 8000, std::nullopt));
        m_store->record(reading(m_now.addSecs(-60), 8128, 6.5));
        HistoryFormImpl window(nullptr, m_store.get());
        window.show();
        if (!button.isEmpty())
            ui<MyButton>(window, qPrintable(button))->clicked();
        QCOMPARE(series(&window, "mpLineChart", 0)->count(), downPoints);
        QCOMPARE(series(&window, "mpLineChart", 2)->count(), marginPoints);
        // The last point is the newest, the reading a minute ago at 8128.
        QCOMPARE(series(&window, "mpLineChart", 0)->at(downPoints - 1).y(), 8128.0);

        // The table keeps every reading whatever the range, newest first, a gap left empty.
        QCOMPARE(ui<QTableView>(window, "mpLineTable")->model()->rowCount(), 4);
        // Rows run newest first. Row 1 is the -3 day reading, 8000 with an empty margin. Row 2 is
        // the -100 day reading with margin 2,5.
        QCOMPARE(cell(&window, "mpLineTable", 0, 0), HistoryView::dayText(m_now));
        QCOMPARE(cell(&window, "mpLineTable", 1, 1), QStringLiteral("8000"));
        QCOMPARE(cell(&window, "mpLineTable", 1, 3), QString());
        QCOMPARE(cell(&window, "mpLineTable", 2, 3), QStringLiteral("2,5"));
    }

    void ratePage()
    {
        m_store->recordRate({m_now.addDays(-2), 3904, 488});
        m_store->recordRate({m_now.addDays(-500), 792, 99});
        HistoryFormImpl window(nullptr, m_store.get());
        window.show();
        ui<MyButton>(window, "mpRatePageButton")->clicked();
        QCOMPARE(ui<QStackedWidget>(window, "mpPages")->currentWidget()->objectName(),
                 QStringLiteral("mpRatePage"));
        QVERIFY(!ui<MyButton>(window, "mpExportButton")->isVisible());
        // The default range excludes the rate from 500 days ago, leaving 1 point. All shows both.
        QCOMPARE(series(&window, "mpRateChart", 0)->count(), 1);
        ui<MyButton>(window, "mpAllButton")->clicked();
        QCOMPARE(series(&window, "mpRateChart", 0)->count(), 2);
        QCOMPARE(cell(&window, "mpRateTable", 0, 1), QStringLiteral("3904"));
        QCOMPARE(cell(&window, "mpRateTable", 1, 2), QStringLiteral("99"));
    }

    void exportWritesCsv()
    {
        m_store->record(reading(m_now.addDays(-1), 8128, 6.5));
        m_store->record(reading(m_now, 7000, 5.0));
        HistoryFormImpl window(nullptr, m_store.get());
        const QString target = m_dir.filePath(QStringLiteral("export.csv"));
        // Accepts the file dialog with the target path and rejects any other dialog.
        Modal::setAnswerer([&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(target);
            return int(QDialog::Accepted);
        });
        ui<MyButton>(window, "mpExportButton")->clicked();
        Modal::setAnswerer({});
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The written file must match readingsCsv over the store's readings byte for byte.
        QCOMPARE(file.readAll(), HistoryView::readingsCsv(m_store->readings()));
    }

    void exportToUnwritablePlace()
    {
        m_store->record(reading(m_now, 7000, 5.0));
        HistoryFormImpl window(nullptr, m_store.get());
        // The folder does not exist, so the write fails after the dialog is accepted. Exactly one
        // alert is expected, and it must name the path.
        const QString target = m_dir.filePath(QStringLiteral("no/such/folder/export.csv"));
        QStringList alerts;
        Modal::setAnswerer([&](QDialog* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                files->selectFile(target);
                return int(QDialog::Accepted);
            }
            alerts << qobject_cast<AlertFormImpl*>(dialog)->text();
            return int(QDialog::Accepted);
        });
        ui<MyButton>(window, "mpExportButton")->clicked();
        Modal::setAnswerer({});
        QCOMPARE(alerts.size(), 1);
        QVERIFY(alerts.first().contains(target));
    }

    // The program's own path: the main window opens the line and rate windows, and what they
    // measured lands in the store of the user's data folder.
    void windowsFeedTheStore()
    {
        TestEnvironment::useAccount(m_sim.port());
        // The shared store persists in the user's data folder, so counts are taken first and
        // checked as increments.
        const int before = int(HistoryStore::shared().readings().size());
        const int ratesBefore = int(HistoryStore::shared().rates().size());
        MainFormImpl main;
        main.showLineFeatures();
        QPointer<FeaturesFormImpl> line = WindowOpener::instance<FeaturesFormImpl>();
        QSignalSpy read(line.data(), &FeaturesFormImpl::lineRead);
        QVERIFY(read.wait(5000));
        // Polled because the reading may reach the store after lineRead has been emitted.
        QTRY_COMPARE_WITH_TIMEOUT(HistoryStore::shared().readings().size(), before + 1, 2000);
        const LineReading kept = HistoryStore::shared().readings().first();
        QCOMPARE(kept.downKbits, std::optional<int>(8128));
        QCOMPARE(kept.noiseMarginDb, std::optional<double>(6.5));
        QCOMPARE(kept.offer, QStringLiteral("Freebox dégroupée"));
        QVERIFY(QFile::exists(HistoryStore::defaultPath()));

        main.showRate();
        QPointer<RateFormImpl> rate = WindowOpener::instance<RateFormImpl>();
        QSignalSpy measured(rate.data(), &RateFormImpl::rateMeasured);
        rate->getData();
        QVERIFY(measured.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(HistoryStore::shared().rates().size(), ratesBefore + 1, 2000);
        QCOMPARE(HistoryStore::shared().rates().first().kiloBits,
                 measured.first().first().value<RateReading>().kiloBits);
        // The line just read at 8128 kbit/s is what the measure is set against.
        QVERIFY2(ui<QLabel>(rate.data(), "mpLineLabel")
                     ->text()
                     .startsWith(QStringLiteral("Capacité de la ligne : 854 Ko/s — mesuré ")),
                 qPrintable(ui<QLabel>(rate.data(), "mpLineLabel")->text()));
    }
};

TAVLIN_TEST_MAIN(TestHistoryWindow)

#include "tst_historywindow.moc"
