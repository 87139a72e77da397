/*
 * Builds the table of fetching windows that the fault tests run through. Each entry pairs a
 * factory and a starter that clicks as a user would. It adds a reader that pulls the fetched text
 * out of the window, plus the alerts and debug line expected when a transfer fails. makeWindows()
 * fills the table, serviceWindows() keeps it in a function-local static built on the first call,
 * and serviceWindow() looks an entry up by name. Most readers return an empty string until the
 * page has arrived, so a test can poll them repeatedly.
 */
#include "servicewindows.h"

#include "app/mainformimpl.h"
#include "base/settings.h"
#include "billing/invoicesformimpl.h"
#include "common/testsupport.h"
#include "config/configurationformimpl.h"
#include "line/activationformimpl.h"
#include "line/featuresformimpl.h"
#include "mail/mailboxcreation.h"
#include "mail/newemailformimpl.h"
#include "news/networkinformationformimpl.h"
#include "ratetest/ratefigures.h"
#include "ratetest/rateformimpl.h"
#include "telephony/telephonyformimpl.h"
#include "tvguide/tvformimpl.h"
#include "widgets/mybutton.h"
#include "widgets/pagefailure.h"

#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

namespace {

// Finds the button by object name among all descendants. A missing name aborts the whole run with
// qFatal, rather than leaving a test waiting for a fetch that was never asked for.
void click(QWidget* window, const char* button)
{
    auto* key = window->findChild<MyButton*>(QLatin1String(button));
    if (!key)
        qFatal("no button %s", button);
    QTest::mouseClick(key, Qt::LeftButton);
}

// Each window is built with no parent, so it is a top-level widget. The test's cleanup() finds it
// among the top-level widgets and deletes it.
template <class W> std::function<QWidget*()> build()
{
    return [] { return new W(nullptr); };
}

void show(QWidget* window)
{
    window->show();
}

// Alerts are lists because the expected modal texts are compared as a whole sequence. Here the
// sequence has a single text.
QStringList fixed(const QString& alert)
{
    return {alert};
}

// For windows whose alert ignores the failure reason: the same words are expected whatever went
// wrong.
std::function<QStringList(const QString&)> saying(const QString& alert)
{
    return [alert](const QString&) { return fixed(alert); };
}

// qobject_cast gives null both for a null window and for a widget of another class, so each reader
// below needs only one check.
template <class W> W* as(QWidget* window)
{
    return qobject_cast<W*>(window);
}

QString lineFeatures(QWidget* window)
{
    // Both labels are joined with '|' into one string, so that a test can search it for several
    // expected pieces at once.
    auto* features = as<FeaturesFormImpl>(window);
    return features ? ui<QLabel>(features, "mpTelNumberLabel")->text() + QLatin1Char('|') +
                          ui<QLabel>(features, "mpOfferLabel")->text()
                    : QString();
}

QString activation(QWidget* window)
{
    auto* form = as<ActivationFormImpl>(window);
    return form ? ui<QTextEdit>(form, "mpActivationEdit")->toPlainText() : QString();
}

// The list, then both consumption bands: three requests on one transfer.
QString invoices(QWidget* window)
{
    auto* form = as<InvoicesFormImpl>(window);
    // An empty list means the first reply has not been handled yet. Reading item(0) is only done
    // once the list has at least one row.
    if (!form || ui<QListWidget>(form, "mpInvoicesList")->count() == 0)
        return QString();
    return ui<QListWidget>(form, "mpInvoicesList")->item(0)->text() + QLatin1Char('|') +
           ui<QLabel>(form, "mpTotalLabel")->text() + QLatin1Char('|') +
           ui<QLabel>(form, "mpTotalTVLabel")->text();
}

// The index, the service and the notification pages: three requests.
QString telephony(QWidget* window)
{
    auto* form = as<TelephonyFormImpl>(window);
    return form ? ui<QTextBrowser>(form, "mpMessagesBrowser")->toPlainText().trimmed() + QLatin1Char('|') +
                      ui<QLineEdit>(form, "mpEmail1Edit")->text()
                : QString();
}

QString tvGuide(QWidget* window)
{
    auto* form = as<TVFormImpl>(window);
    return form ? ui<QTextEdit>(form, "mpProgramEdit")->toPlainText() : QString();
}

QString rate(QWidget* window)
{
    auto* form = as<RateFormImpl>(window);
    // The result label starts out with RateFigures::initialResultText(). While it still shows that
    // text, nothing counts as shown.
    if (!form || ui<QLabel>(form, "mpResultLabel")->text() == RateFigures::initialResultText())
        return QString();
    return ui<QLabel>(form, "mpResultLabel")->text();
}

QString news(QWidget* window)
{
    auto* form = as<NetworkInformationFormImpl>(window);
    // The three labels are joined with '|', like the other readers, so each expected piece can be
    // found in one string.
    return form ? QStringList{ui<QLabel>(form, "mpNetworkLabel")->text(),
                              ui<QLabel>(form, "mpFreeLabel")->text(),
                              ui<QLabel>(form, "mpFreeboxLabel")->text()}
                      .join(QLatin1Char('|'))
                : QString();
}

QString updateCheck(QWidget* window)
{
    auto* form = as<MainFormImpl>(window);
    // The info label is read only while the update button is visible; otherwise the window counts
    // as showing nothing.
    return form && ui<MyButton>(form, "mpUpdateButton")->isVisible() ? ui<QLabel>(form, "mpInfoLabel")->text()
                                                                     : QString();
}

QList<ServiceWindow> makeWindows()
{
    // Fetched once, so every entry compares against the exact text the program itself produces.
    const QString unavailable = providerUnavailableMessage();
    const QString checkFailed = ConfigurationFormImpl::checkFailedMessage();
    // The default for windows that print no debug line when a transfer fails.
    const std::function<QString(const QString&)> noDebug = [](const QString&) { return QString(); };
    QList<ServiceWindow> windows;
    // The last field is the alert expected when the reply is the 10 MB HTML comment. For these
    // windows it is the same unavailable message.
    windows << ServiceWindow{QStringLiteral("line features"),
                             build<FeaturesFormImpl>(),
                             show,
                             lineFeatures,
                             saying(QStringLiteral("Impossible de récupérer vos caractéristiques de "
                                                   "ligne auprès de Free.")),
                             noDebug,
                             fixed(unavailable)};
    windows << ServiceWindow{
        QStringLiteral("activation"),
        build<ActivationFormImpl>(),
        show,
        activation,
        saying(QStringLiteral("Impossible de récupérer vos informations de suivi auprès de Free.")),
        noDebug,
        fixed(unavailable)};
    windows << ServiceWindow{QStringLiteral("invoices"),
                             build<InvoicesFormImpl>(),
                             show,
                             invoices,
                             saying(QStringLiteral("Impossible de récupérer vos factures auprès de Free.")),
                             noDebug,
                             fixed(unavailable)};
    windows << ServiceWindow{
        QStringLiteral("telephony"),
        build<TelephonyFormImpl>(),
        show,
        telephony,
        saying(QStringLiteral("Impossible de récupérer vos informations auprès de Free.")),
        noDebug,
        fixed(unavailable)};
    // The two windows that show the reply as it came take no more than a page of text.
    const qint64 textLimit = 64 * 1024;
    // The starter clicks two choices and then OK. The alert appends the failure reason after a
    // fixed prefix, so it differs for each fault. Its large-body alerts stay empty.
    windows << ServiceWindow{QStringLiteral("TV guide"),
                             build<TVFormImpl>(),
                             [](QWidget* window) {
                                 window->show();
                                 click(window, "mp7Button");
                                 click(window, "mp2024Button");
                                 click(window, "mpOKButton");
                             },
                             tvGuide,
                             [](const QString& reason) {
                                 return fixed(QStringLiteral("Impossible de récupérer le programme TV : ") +
                                              reason);
                             },
                             noDebug,
                             {}};
    // 64 KiB is 65536 bytes, far below LargeSize (10485760). faultyServer_data therefore expects
    // the 10 MB reply to fail as too large for this window.
    windows.last().bodyLimit = textLimit;
    // With no large-body alerts and the default 16 MiB limit, the 10 MB reply is expected to be
    // taken without any alert.
    windows << ServiceWindow{QStringLiteral("rate test"),
                             build<RateFormImpl>(),
                             [](QWidget* window) {
                                 window->show();
                                 click(window, "mpStartButton");
                             },
                             rate,
                             saying(QStringLiteral("Impossible de contacter le serveur.")),
                             noDebug,
                             {}};
    windows << ServiceWindow{
        QStringLiteral("network news"),
        build<NetworkInformationFormImpl>(),
        show,
        news,
        saying(QStringLiteral("Impossible de récupérer les informations réseau auprès du serveur.")),
        noDebug,
        {}};
    // Same 64 KiB limit as the TV guide, with the same effect on the 10 MB case.
    windows.last().bodyLimit = textLimit;
    // The account check counts as done once its window has gone. Its reader returns "accepted"
    // only for a null window, which the test's QPointer becomes when the form is deleted. A
    // failure also prints a debug line that starts with the receiving method's name.
    ServiceWindow configuration{
        QStringLiteral("account check"),
        build<ConfigurationFormImpl>(),
        [](QWidget* window) {
            window->show();
            click(window, "mpOKButton");
        },
        [](QWidget* window) { return window ? QString() : QStringLiteral("accepted"); },
        saying(checkFailed),
        [](const QString& reason) {
            return QStringLiteral("ConfigurationFormImpl::receiveData() : ") + reason;
        },
        fixed(checkFailed)};
    // Tells the test to take its settings snapshot after the starting click rather than before,
    // since that click writes the settings.
    configuration.savesOnStart = true;
    windows << configuration;
    // The starter fills in the address and the same password twice before clicking create. Success
    // is read from the saved mail accounts, not from the form.
    ServiceWindow creation{
        QStringLiteral("mailbox creation"),
        build<NewEmailFormImpl>(),
        [](QWidget* window) {
            auto* form = as<NewEmailFormImpl>(window);
            form->show();
            ui<QLineEdit>(form, "mpEmailEdit")->setText(NewMailbox);
            ui<QLineEdit>(form, "mpPasswordEdit")->setText(NewMailboxPassword);
            ui<QLineEdit>(form, "mpConfirmPwdEdit")->setText(NewMailboxPassword);
            click(window, "mpCreateButton");
        },
        [](QWidget*) { return Settings::mailAccounts().contains(NewMailbox) ? NewMailbox : QString(); },
        [](const QString& reason) { return fixed(MailboxCreation::transferFailedMessage(reason)); },
        noDebug,
        fixed(MailboxCreation::unrecognisedMessage())};
    // For this window, the 10 MB reply is also expected verbatim on the debug output.
    creation.largeBodyDebug = true;
    windows << creation;
    // This window raises no alert on failure, only a debug line. It also has no expected alert for
    // the 10 MB reply.
    windows << ServiceWindow{
        QStringLiteral("update check"),
        build<MainFormImpl>(),
        show,
        updateCheck,
        [](const QString&) { return QStringList(); },
        [](const QString& reason) { return QStringLiteral("MainFormImpl::httpDone() : ") + reason; },
        {}};
    return windows;
}

} // namespace

const QList<ServiceWindow>& serviceWindows()
{
    // Built on the first call and kept for the rest of the run, so the pointers handed out by
    // serviceWindow() stay valid.
    static const QList<ServiceWindow> windows = makeWindows();
    return windows;
}

const ServiceWindow* serviceWindow(const QString& name)
{
    // Linear search by exact name. An unknown name gives null, which every test checks with
    // QVERIFY before using it.
    for (const ServiceWindow& window : serviceWindows()) {
        if (window.name == name)
            return &window;
    }
    return nullptr;
}
