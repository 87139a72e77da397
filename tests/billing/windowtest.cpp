/*
 * Drives the real invoices window against a ScriptedSite, or the ProviderSim, set as the account's
 * server. Each test checks the requests sent, the alerts ModalRecorder captured, the window's
 * fixed height, and what each band shows. showAndWait shows a fresh window and returns once the
 * wait cursor is gone, which marks every reply as handled. cleanup deletes all top-level widgets
 * and checks that no cursor was left pushed. Opening invoices is observed through URL handlers
 * installed on QDesktopServices, which are removed again before each test ends.
 */
#include "tst_billing.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "billing/billingpages.h"
#include "billing/invoicesformimpl.h"
#include "common/testsupport.h"
#include "common/urlcatcher.h"
#include "providersim.h"
#include "scriptedsite.h"
#include "widgets/mybutton.h"
#include "widgets/pagefailure.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>

namespace {

// The alert expected when the telephone band's transfer fails.
const QString PhoneFailed =
    QStringLiteral("Impossible de récupérer votre consommation téléphonique auprès de Free.");
// The alert expected when the television band's transfer fails.
const QString TvFailed =
    QStringLiteral("Impossible de récupérer votre consommation télévisuelle auprès de Free.");

void useServer(quint16 port, int offer)
{
    // Settings are cleared before the account is set; the reverse order would wipe the account
    // just written.
    TestEnvironment::clearSettings();
    TestEnvironment::useAccount(port);
    Settings::setValue(Settings::Key::ConnectionType, offer);
}

QByteArray fixtureBytes(const QString& name)
{
    // The decoded fixture is turned back into Latin-1 bytes, the same bytes the page had on disk.
    return BillingTest::fixture(name).toLatin1();
}

// Shows a fresh window and waits until every reply it asked for has been handled: the wait
// cursor is pushed for each request and only the last handler leaves the stack empty.
QPointer<InvoicesFormImpl> showAndWait()
{
    // QPointer turns null if the window deletes itself, which invoiceFailures relies on.
    QPointer<InvoicesFormImpl> window = new InvoicesFormImpl;
    window->show();
    // A timeout only warns; the checks after the call then fail on the state left behind.
    if (!QTest::qWaitFor([] { return !QApplication::overrideCursor(); }, 10000))
        qWarning("the wait cursor is still shown");
    return window;
}

// Paths asked for, in order, without repeats (a request on a dropped connection is sent twice).
QStringList paths(const ScriptedSite& site)
{
    QStringList seen;
    for (const QByteArray& target : site.targets()) {
        const QString url = QString::fromLatin1(target);
        // Targets are absolute proxy requests, so WireBase is cut off and the query dropped,
        // leaving only the path.
        seen << url.mid(WireBase.size()).section(QLatin1Char('?'), 0, 0);
    }
    // removeDuplicates keeps each path's first occurrence, so resent requests leave the order
    // unchanged.
    seen.removeDuplicates();
    // The two bands are asked for side by side, so either may reach the site first; sorted,
    // they stand in page order (telephone, then television).
    if (seen.size() > 1)
        std::sort(seen.begin() + 1, seen.end());
    return seen;
}

QListWidgetItem* itemAt(QListWidget* list, int row)
{
    // Making the row current lets a later Return key act on it.
    list->setCurrentRow(row);
    return list->item(row);
}

} // namespace

void BillingTest::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->deleteLater();
    // Posted deletions are flushed now, so the next test starts with no window still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A cursor still pushed means some reply handler never popped it.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void BillingTest::window_data()
{
    QTest::addColumn<int>("offer");
    QTest::addColumn<QString>("list");
    // The word "empty" instead serves the path with an empty body; a missing page makes
    // ScriptedSite abort the connection.
    QTest::addColumn<QString>("phone"); // empty: the request fails
    QTest::addColumn<QString>("tv");
    // The expected height is both the window's minimum and maximum height; across these rows it
    // depends on which bands are kept.
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("alerts");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<bool>("phoneShown");
    QTest::addColumn<bool>("tvShown");

    const QString list = QStringLiteral("/conso/liste-factures.pl");
    const QString tel = QStringLiteral("/conso/suivi_conso_tel.pl");
    const QString tv = QStringLiteral("/conso/suivi_conso_tv.pl");
    const QStringList all{list, tel, tv};
    const QString unavailable = providerUnavailableMessage();

    // Offer 0 requests the list and then both bands.
    QTest::newRow("offer 0, both bands") << 0 << "factures.html"
                                         << "conso_tel.html"
                                         << "conso_tv.html" << 600 << QStringList() << all << true << true;
    // Offer 1 never asks for television, even when the page links to it.
    QTest::newRow("offer 1, never television")
        << 1 << "factures.html"
        << "conso_tel.html"
        << "conso_tv.html" << 475 << QStringList() << QStringList{list, tel} << true << false;
    // Offers 2 and 3 only fetch the list, whatever the page links to.
    QTest::newRow("offer 2, invoices only")
        << 2 << "factures.html"
        << "conso_tel.html"
        << "conso_tv.html" << 263 << QStringList() << QStringList{list} << false << false;
    QTest::newRow("offer 3, invoices only")
        << 3 << "factures.html"
        << "conso_tel.html"
        << "conso_tv.html" << 263 << QStringList() << QStringList{list} << false << false;
    QTest::newRow("offer 0, telephone link only")
        << 0 << "factures_tel_seul.html"
        << "conso_tel.html"
        << "" << 475 << QStringList() << QStringList{list, tel} << true << false;
    QTest::newRow("offer 0, television link first")
        << 0 << "factures_tv_avant.html"
        << "conso_tel.html"
        << "conso_tv.html" << 475 << QStringList() << QStringList{list, tel} << true << false;
    // With no link in the list, no band is requested, yet offer 0 still expects height 600.
    QTest::newRow("offer 0, no link")
        << 0 << "factures_sans_conso.html"
        << "conso_tel.html"
        << "conso_tv.html" << 600 << QStringList() << QStringList{list} << false << false;
    QTest::newRow("offer 1, no link")
        << 1 << "factures_sans_conso.html"
        << "conso_tel.html"
        << "conso_tv.html" << 475 << QStringList() << QStringList{list} << false << false;
    // A page that arrives but cannot be read yields the provider-unavailable message rather than
    // PhoneFailed.
    QTest::newRow("telephone page unreadable")
        << 0 << "factures.html"
        << "conso_tel_expiree.html"
        << "conso_tv.html" << 600 << QStringList{unavailable} << all << false << true;
    QTest::newRow("television page unreadable")
        << 0 << "factures.html"
        << "conso_tel.html"
        << "conso_tv_expiree.html" << 477 << QStringList{unavailable} << all << true << false;
    // Each band fails on its own request; the television one is reported last, and the window
    // keeps no empty band.
    QTest::newRow("transfer error on both bands")
        << 0 << "factures.html"
        << ""
        << "" << 263 << QStringList{PhoneFailed, TvFailed} << all << false << false;
    QTest::newRow("telephone and television pages unreadable")
        << 0 << "factures.html"
        << "conso_tel_expiree.html"
        << "conso_tv_expiree.html" << 263 << QStringList{unavailable, unavailable} << all << false << false;
    // A telephone failure no longer drops the television request behind it, nor cuts its band off.
    QTest::newRow("transfer error on the telephone band only")
        << 0 << "factures.html"
        << ""
        << "conso_tv.html" << 600 << QStringList{PhoneFailed} << all << false << true;
    // An empty body counts as a failed telephone transfer, and with offer 1 the window falls back
    // to the invoices-only height.
    QTest::newRow("empty telephone reply, offer 1")
        << 1 << "factures.html"
        << "empty"
        << "" << 263 << QStringList{PhoneFailed} << QStringList{list, tel} << false << false;
}

void BillingTest::window()
{
    QFETCH(int, offer);
    QFETCH(QString, list);
    QFETCH(QString, phone);
    QFETCH(QString, tv);
    QFETCH(int, height);
    QFETCH(QStringList, alerts);
    QFETCH(QStringList, requests);
    QFETCH(bool, phoneShown);
    QFETCH(bool, tvShown);

    ScriptedSite site;
    site.setPage("/conso/liste-factures.pl", fixtureBytes(list));
    if (phone == QLatin1String("empty"))
        site.setPage("/conso/suivi_conso_tel.pl", QByteArray());
    else if (!phone.isEmpty())
        site.setPage("/conso/suivi_conso_tel.pl", fixtureBytes(phone));
    if (!tv.isEmpty())
        site.setPage("/conso/suivi_conso_tv.pl", fixtureBytes(tv));
    useServer(site.port(), offer);
    // Records the text of each message box the window raises during the test.
    ModalRecorder recorder;

    QPointer<InvoicesFormImpl> window = showAndWait();
    QVERIFY(window);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(recorder.texts, alerts);
    QCOMPARE(paths(site), requests);
    // The first request is the list, carrying the test account's login and password in its query.
    QCOMPARE(site.targets().value(0),
             (WireBase + "/conso/liste-factures.pl?login=demo&pass=freebox").toLatin1());
    QCOMPARE(window->minimumHeight(), height);
    QCOMPARE(window->maximumHeight(), height);
    // The list widget shows exactly the entries the extractor finds in the same fixture.
    QCOMPARE(ui<QListWidget>(window, "mpInvoicesList")->count(),
             extractInvoiceList(fixture(list), SiteBase).labels.size());

    // When the telephone band is not filled, the label keeps its prefix with nothing after it.
    QCOMPARE(ui<QLabel>(window, "mpMobileLabel")->text(),
             phoneShown ? QStringLiteral("Vers mobiles : 3.20 euros TTC")
                        : QStringLiteral("Vers mobiles : "));
    // The detail button's text is null unless the telephone band is filled.
    QCOMPARE(ui<MyButton>(window, "mpDetailButton")->text().isNull(), !phoneShown);
    QCOMPARE(ui<QLabel>(window, "mpTotalTVLabel")->text().contains(QLatin1String("17.30 euros")), tvShown);
    QCOMPARE(ui<QTextEdit>(window, "mpChanEdit")->toPlainText().contains(QStringLiteral("Canal Découverte")),
             tvShown);
    // In these rows the channel box is enabled exactly when the television band is shown.
    QCOMPARE(ui<QTextEdit>(window, "mpChanEdit")->isEnabled(), tvShown);
}

void BillingTest::bandsFilled()
{
    ScriptedSite site;
    site.setPage("/conso/liste-factures.pl", fixtureBytes("factures.html"));
    site.setPage("/conso/suivi_conso_tel.pl", fixtureBytes("conso_tel.html"));
    site.setPage("/conso/suivi_conso_tv.pl", fixtureBytes("conso_tv_deux.html"));
    useServer(site.port(), 0);
    ModalRecorder recorder;
    QPointer<InvoicesFormImpl> window = showAndWait();
    QVERIFY(window);
    QVERIFY(recorder.texts.isEmpty());

    // The extracted title is placed after a fixed prefix, word for word.
    QCOMPARE(ui<QLabel>(window, "mpConsommationLabel")->text(),
             QStringLiteral("Consommation de la ligne Ligne 0145678912 du 01/02/2006 au 17/02/2006"));
    QCOMPARE(ui<QLabel>(window, "mpLandlineLabel")->text(),
             QStringLiteral("Vers les fixes en France : 1.10 euros TTC"));
    QCOMPARE(ui<QLabel>(window, "mpInternationalLabel")->text(),
             QStringLiteral("Vers l'international : 123.40 euros TTC"));
    QCOMPARE(ui<QLabel>(window, "mpShortNumberLabel")->text(),
             QStringLiteral("Vers numéros courts et spéciaux : 0.35 euros TTC"));
    QCOMPARE(ui<QLabel>(window, "mpTotalLabel")->text(), QStringLiteral("Total : 12.50 euros TTC"));
    QCOMPARE(ui<MyButton>(window, "mpDetailButton")->text(),
             QStringLiteral("Consultez votre facture détaillée en cours"));
    // The telephone band's lines stand one under the other inside its card (y 283 to 463).
    int bottom = 283;
    // Each widget must start at or below the bottom of the previous one, so the lines keep this
    // order without overlapping.
    for (const char* name : {"mpConsommationLabel", "mpLandlineLabel", "mpMobileLabel", "mpInternationalLabel",
                             "mpShortNumberLabel", "mpTotalLabel", "mpDetailButton"}) {
        const QRect line = window->findChild<QWidget*>(QLatin1String(name))->geometry();
        QVERIFY2(line.top() >= bottom, name);
        bottom = line.bottom() + 1;
    }
    // The last widget must end inside the card.
    QVERIFY(bottom <= 463);

    // Two rows fit: the box stays disabled without scroll bars.
    QCOMPARE(ui<QLabel>(window, "mpTotalTVLabel")->text(), QStringLiteral("<tr>"));
    QVERIFY(!ui<QTextEdit>(window, "mpChanEdit")->isEnabled());
    QCOMPARE(ui<QTextEdit>(window, "mpChanEdit")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QString channels = ui<QTextEdit>(window, "mpChanEdit")->toPlainText();
    // The plain text holds the box's heading line, the column title, then each row's name and
    // price on lines of their own.
    QVERIFY2(channels.contains(QStringLiteral("Vos chaînes - Vos packs\nTarifs\nPack Cinéma\n9.90 euros\n")),
             qPrintable(channels));
}

void BillingTest::invoiceFailures_data()
{
    QTest::addColumn<QString>("list"); // empty: the request fails
    QTest::addColumn<QString>("alert");
    const QString failed = QStringLiteral("Impossible de récupérer vos factures auprès de Free.");
    // With no page set, the site aborts the connection before any reply byte.
    QTest::newRow("transfer error") << "" << failed;
    QTest::newRow("empty reply") << "empty" << failed;
    QTest::newRow("wrong password") << "erreur_identifiant.html" << providerUnavailableMessage();
}

void BillingTest::invoiceFailures()
{
    QFETCH(QString, list);
    QFETCH(QString, alert);
    ScriptedSite site;
    if (list == QLatin1String("empty"))
        site.setPage("/conso/liste-factures.pl", QByteArray());
    else if (!list.isEmpty())
        site.setPage("/conso/liste-factures.pl", fixtureBytes(list));
    useServer(site.port(), 0);
    ModalRecorder recorder;
    QPointer<InvoicesFormImpl> window = showAndWait();
    // On a list failure the window deletes itself; the QPointer turns null once it is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!window, 5000);
    QCOMPARE(recorder.texts, QStringList{alert});
    // After the list fails, no band request follows.
    QCOMPARE(paths(site), QStringList{"/conso/liste-factures.pl"});
}

// Double click and Enter open an entry; both entries of a shared label open the later address.
void BillingTest::openInvoice()
{
    ScriptedSite site;
    site.setPage("/conso/liste-factures.pl", fixtureBytes("factures.html"));
    site.setPage("/conso/suivi_conso_tel.pl", fixtureBytes("conso_tel.html"));
    site.setPage("/conso/suivi_conso_tv.pl", fixtureBytes("conso_tv.html"));
    useServer(site.port(), 0);
    ModalRecorder recorder;
    QPointer<InvoicesFormImpl> window = showAndWait();
    QVERIFY(window);
    QListWidget* list = ui<QListWidget>(window, "mpInvoicesList");
    // factures.html holds four entries: February, January twice, December.
    QCOMPARE(list->count(), 4);

    UrlCatcher catcher;
    catchWebUrls(&catcher, "open");
    UrlCatcher files;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
    // Rows 1 and 2 are the two January entries; by the expected URLs, row 1 opens 200601r and row
    // 2 opens 200601.
    for (int row : {1, 2}) {
        const QRect rect = list->visualItemRect(itemAt(list, row));
        // As the system delivers it: a click, then the second press as a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Row 0 (February) is opened with Return and is expected to yield the third URL, 200602.
    itemAt(list, 0);
    QTest::keyClick(list, Qt::Key_Return);
    // The detail button yields no web URL, only the file URL the files catcher counts.
    QTest::mouseClick(ui<MyButton>(window, "mpDetailButton"), Qt::LeftButton, {}, QPoint(5, 5));
    // The detailed consumption's link holds the password: the program fetches it, and the
    // browser gets an owner-only copy of the page, never the link.
    QTRY_COMPARE(files.urls.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    releaseWebUrls();

    const QString invoice = SiteBase + QStringLiteral("/conso/facture.pl?mois=");
    // Exactly three web URLs, in the order the entries were opened.
    QCOMPARE(catcher.urls,
             (QList<QUrl>{QUrl(invoice + "200601r"), QUrl(invoice + "200601"), QUrl(invoice + "200602")}));
    QFile copy(files.urls.constFirst().toLocalFile());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), fixtureBytes("conso_tel.html"));
    // The copy is written under the runtime directory, in a tavlin folder.
    QCOMPARE(QFileInfo(copy).absolutePath(), qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/tavlin"));
    // Ignoring the current-user bits, only owner read and write remain, with no group or other
    // access.
    QCOMPARE(copy.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(recorder.texts.isEmpty());

    // Nothing takes the address: the user is told, the window stays.
    catchWebUrls(&catcher, "missing");
    // Row 3 (December) is handed to a handler whose slot name does not exist, and showInvoice
    // reports failure.
    QVERIFY(!window->showInvoice(itemAt(list, 3)));
    releaseWebUrls();
    QCOMPARE(recorder.texts, QStringList{"Impossible de trouver le navigateur Internet par défaut."});
    QVERIFY(window->isVisible());
}

// The demo account of the simulator, as the run flow shows it.
void BillingTest::demoAccount()
{
    ProviderSim sim;
    // The test stops at once if the simulator cannot take a port.
    QVERIFY(sim.listen());
    useServer(sim.port(), 0);
    ModalRecorder recorder;
    QPointer<InvoicesFormImpl> window = showAndWait();
    QVERIFY(window);
    QVERIFY(recorder.texts.isEmpty());
    // The demo account keeps both bands, hence the full height.
    QCOMPARE(window->height(), 600);
    QCOMPARE(ui<QListWidget>(window, "mpInvoicesList")->count(), 6);
    QCOMPARE(ui<QLabel>(window, "mpInternationalLabel")->text(),
             QStringLiteral("Vers l'international : 123.40 euros TTC"));
    QCOMPARE(ui<QLabel>(window, "mpLandlineLabel")->text(),
             QStringLiteral("Vers les fixes en France : 2.10 euros TTC"));
    QVERIFY(ui<QTextEdit>(window, "mpChanEdit")->isEnabled());
    // The demo's four television rows need scrolling, unlike the two-row page in bandsFilled.
    QCOMPARE(ui<QTextEdit>(window, "mpChanEdit")->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(ui<QLabel>(window, "mpTotalTVLabel")->text().contains(QLatin1String("17.30 euros")));

    // The demo's invoice links carry the password: fetched by the program, opened from a copy.
    UrlCatcher web;
    catchWebUrls(&web, "open");
    UrlCatcher files;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
    QVERIFY(window->showInvoice(ui<QListWidget>(window, "mpInvoicesList")->item(0)));
    QTRY_COMPARE(files.urls.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    releaseWebUrls();
    // No web URL is expected: the invoice link never reaches the browser, only the file copy does.
    QCOMPARE(web.urls, QList<QUrl>());
    QFile copy(files.urls.constFirst().toLocalFile());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The fetched copy is expected to mention the demo account.
    QVERIFY(copy.readAll().contains("demo"));
    QVERIFY(recorder.texts.isEmpty());
}

#include "windowtest.moc"
