// Runs the program's own rate test against a simulator and prints the Ko/s it shows.
//   tavlin-ratebench --port N [--runs N]
#include "base/settings.h"
#include "ratetest/rateformimpl.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// The Ko/s figure of the result line; -1 when the test did not finish.
int runOnce(int timeoutMs)
{
    QPointer<RateFormImpl> window = new RateFormImpl;
    window->show();
    auto* start = window->findChild<QWidget*>(QStringLiteral("mpStartButton"));
    auto* result = window->findChild<QLabel*>(QStringLiteral("mpResultLabel"));
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A failure alert closes the window.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (start->isEnabled())
            loop.quit();
    });
    window->getData();
    poll.start(5);
    loop.exec();
    if (!window)
        return -1;
    static const QRegularExpression figure(QStringLiteral("soit (\\d+) Ko/s"));
    const QRegularExpressionMatch match = figure.match(result->text());
    const int rate = match.hasMatch() && start->isEnabled() ? match.captured(1).toInt() : -1;
    delete window;
    return rate;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
    QCommandLineParser options;
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Simulator port."),
                                        QStringLiteral("N"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Tests in a row."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    options.addOption(portOption);
    options.addOption(runsOption);
    options.process(app);
    // Nobody is there to close an alert: accept it at once.
    Modal::setAnswerer([](QDialog*) { return int(QDialog::Accepted); });

    // Private settings: the bench never touches the user's own.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    Settings::setValue(Settings::Key::UseProxy, true);
    Settings::setValue(Settings::Key::ProxyIP, QStringLiteral("127.0.0.1"));
    Settings::setValue(Settings::Key::ProxyPort, options.value(portOption).toInt());

    const int runs = options.value(runsOption).toInt();
    for (int i = 0; i < runs; ++i) {
        const int rate = runOnce(600000);
        if (rate < 0) {
            std::fprintf(stderr, "tavlin-ratebench: the test did not finish\n");
            return 1;
        }
        std::printf("%d\n", rate);
        std::fflush(stdout);
    }
    return 0;
}
