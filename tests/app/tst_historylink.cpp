#include "app/historylink.h"
#include "common/testsupport.h"
#include "history/historyformimpl.h"
#include "history/historystore.h"
#include "widgets/windowopener.h"

#include <QDir>
#include <QFileInfo>

// The program's one history, as the user meets it: a file it cannot write is said once, with
// its name and the reason, and never set aside.
class TestHistoryLink : public QObject
{
    Q_OBJECT

private slots:
    void unwritableHistorySaidOnce()
    {
        const QString path = HistoryStore::defaultPath();
        QVERIFY(QDir().mkpath(path)); // a folder where the file goes
        ModalRecorder recorder;
        for (int opening = 0; opening < 2; ++opening) {
            HistoryLink::openHistory(nullptr);
            QVERIFY(WindowOpener::instance<HistoryFormImpl>());
            QTRY_COMPARE_WITH_TIMEOUT(recorder.texts.size(), 1, 5000);
            delete WindowOpener::instance<HistoryFormImpl>();
        }
        QCoreApplication::processEvents();
        QCOMPARE(recorder.texts.size(), 1);
        const QString text = recorder.texts.first();
        QVERIFY2(text.startsWith(QStringLiteral("L'historique de la ligne ne peut pas être enregistré")),
                 qPrintable(text));
        QVERIFY2(text.contains(path.toHtmlEscaped()), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("c'est un dossier")), qPrintable(text));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(path).fileName()});
    }
};

TAVLIN_TEST_MAIN(TestHistoryLink)

#include "tst_historylink.moc"
