/*
 * Checks that hostile values placed in the program's HTTP requests go out as one well-formed GET
 * whose query fields carry exactly those values. Each test builds a request from settings, form
 * options or links on fixture pages. It sends the request through the suite's loopback proxy, or
 * through a RawServer standing in as proxy, and reads the captured bytes back with the Hostile
 * readers: readRequest for the request line and headers, and formFields or percentDecoded for the
 * query. Field names and order are compared too, so a value that adds, splits or reorders fields
 * fails.
 */
#include "hostile.h"
#include "tst_hostile.h"

#include "base/buildconstants.h"
#include "base/settings.h"
#include "billing/billingpages.h"
#include "common/fixtures.h"
#include "common/testsupport.h"
#include "common/wiretarget.h"
#include "mail/mailboxcreation.h"
#include "net/accountpage.h"
#include "net/pageclient.h"
#include "net/rawserver.h"
#include "telephony/telephonyformimpl.h"
#include "telephony/telephonypages.h"

#include <QFile>
#include <QSignalSpy>

using Hostile::Fields;

namespace {

const QString Subscriber = QStringLiteral(TAVLIN_SUBSCRIBER_HOST);

// The header block every request through the proxy carries, whatever its path.
QList<QByteArray> proxyHeaders(const QString& host)
{
    // Compared as a whole list, so a value that slips in a header line or changes the host fails
    // the check.
    return {"Host: " + host.toLatin1(), "Content-Length: 0"};
}

void addValueColumns()
{
    // Each row holds the value as stored and, in "sent", what the provider's script should decode
    // from the query.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("sent");
    for (const Hostile::Value& value : Hostile::values())
        QTest::newRow(value.name) << value.text << value.querySent;
}

// The fields of the one request `sent`, after checking that it is one well-formed request
// with the usual headers and the target `prefix` + query.
bool sentFields(const QByteArray& sent, const QString& host, const QByteArray& prefix, Fields& fields)
{
    Hostile::Request request;
    QString why;
    // Each failed step logs its reason with the bytes, so the caller's QVERIFY failure shows why.
    if (!Hostile::readRequest(sent, request, why)) {
        qWarning() << why << sent;
        return false;
    }
    if (request.headers != proxyHeaders(host) || !request.target.startsWith(prefix)) {
        qWarning() << "headers or target changed:" << request.headers << request.target;
        return false;
    }
    // Only the query after `prefix` is split into fields, since `prefix` ends with "?".
    if (!Hostile::formFields(request.target.mid(prefix.size()), fields, why)) {
        qWarning() << why << request.target;
        return false;
    }
    return true;
}

QByteArray fixture(const QString& name)
{
    QFile file(fixturePath(name));
    // An unreadable fixture yields an empty page, which makes the later extraction checks fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray httpReply(const QByteArray& body)
{
    // Content-Length is the body's byte count, e.g. 15 for "<html>ok</html>".
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Rows of a link the provider's Latin-1 page holds: only characters a Latin-1 page can carry.
void addLinkRows()
{
    QTest::addColumn<QString>("value");
    for (const Hostile::Value& value : Hostile::values()) {
        if (value.latin1())
            QTest::newRow(value.name) << value.text;
    }
}

// A link from a page goes out as the page wrote it, with only what may not stand in a request
// line escaped: both decode to the same bytes, and the query keeps the same field names.
void compareLink(const QByteArray& sentTarget, const QByteArray& prefix, const QString& pageLink)
{
    QVERIFY2(sentTarget.startsWith(prefix), sentTarget.constData());
    const QByteArray sentLink = sentTarget.mid(prefix.size());
    // The page may leave a byte raw that the request line must escape, such as a blank sent as
    // "%20". Decoding both sides compares what the server receives rather than how it is spelled.
    QCOMPARE(Hostile::percentDecoded(sentLink), Hostile::percentDecoded(pageLink.toLatin1()));
    // The field names are the text before "=" in each "&"-separated pair, e.g. ["ligne"] for
    // "suivi_conso_tel.pl?ligne=1". A sent link that gained or lost a separator yields a different
    // list.
    const auto names = [](const QByteArray& link) {
        QByteArrayList out;
        for (const QByteArray& pair : Hostile::queryOf(link).split('&'))
            out << pair.left(pair.indexOf('='));
        return out;
    };
    QCOMPARE(names(sentLink), names(pageLink.toLatin1()));
}

} // namespace

void HostileTest::accountQuery_data()
{
    addValueColumns();
}

void HostileTest::accountQuery()
{
    QFETCH(QString, value);
    QFETCH(QString, sent);
    // The suffixes L and P tell the two fields apart, so a swapped or merged field shows in the
    // comparison.
    Settings::setValue(Settings::Key::AccountLogin, value + QLatin1Char('L'));
    Settings::setPassword(Settings::Key::AccountPassword, value + QLatin1Char('P'));
    const QByteArray received = sentThroughSim(
        [](PageClient& client) { return client.getAccountPage(QStringLiteral("/suivi/suivi.pl")); });
    Fields fields;
    QVERIFY(sentFields(received, Subscriber, proxiedTargetBase(Sites::subscriber()) + "/suivi/suivi.pl?", fields));
    // Expected in the order login, then pass, each holding the decoded form of the value plus its
    // suffix.
    QCOMPARE(fields, (Fields{{"login", sent + 'L'}, {"pass", sent + 'P'}}));
}

void HostileTest::mailboxCreation_data()
{
    addValueColumns();
}

void HostileTest::mailboxCreation()
{
    QFETCH(QString, value);
    QFETCH(QString, sent);
    const QString host = QStringLiteral(TAVLIN_MAILBOX_HOST);
    // The digits 1 to 5 mark each argument, so a value that lands in the wrong field is caught.
    const QString path =
        MailboxCreation::requestPath(value + '1', value + '2', value + '3', value + '4', value + '5');
    Fields fields;
    QVERIFY(sentFields(sentThroughSim(host, path), host,
                       proxiedTargetBase(Sites::mailbox()) + "/freetelecom/adslmbox.pl?", fields));
    QCOMPARE(fields, (Fields{{"login", sent + '1'},
                             {"passwd", sent + '2'},
                             {"boite", sent + '3'},
                             {"boitepass", sent + '4'},
                             {"boitepass2", sent + '5'}}));
}

void HostileTest::telephonySaveQuery_data()
{
    addValueColumns();
}

// Both saves, each value in every text field, the service link's own query last.
void HostileTest::telephonySaveQuery()
{
    QFETCH(QString, value);
    QFETCH(QString, sent);
    const QString link = QStringLiteral("adminservice.pl?id=7f3a");
    const QByteArray prefix = proxiedTargetBase(Sites::subscriber()) + "/admin/tel/adminservice_valid.pl?";

    ServiceOptions options;
    // A checked option goes out with its own name as its value, in its place among the text
    // fields.
    options.absent = true;
    options.identite = true;
    options.appsort = value + '1';
    options.occup = value + '2';
    options.incon = value + '3';
    options.nonrep = value + '4';
    options.delai = value + '5';
    Fields fields;
    QVERIFY(sentFields(sentThroughSim(Subscriber, QStringLiteral("/admin/tel/adminservice_valid.pl?") +
                                                      serviceQuery(options, link)),
                       Subscriber, prefix, fields));
    // "id=7f3a" is the service link's own query, and it follows every form field.
    QCOMPARE(fields, (Fields{{"absent", "absent"},
                             {"appsort", sent + '1'},
                             {"identite", "identite"},
                             {"occup", sent + '2'},
                             {"incon", sent + '3'},
                             {"nonrep", sent + '4'},
                             {"delai", sent + '5'},
                             {"id", "7f3a"}}));

    NotificationSettings notification;
    // The four types 0, 1, -1 and 2 go out as type1 to type4, each before the e-mail of the same
    // number.
    notification.types = {{0, 1, -1, 2}};
    for (int i = 0; i < 4; ++i)
        notification.emails[i] = value + QString::number(i + 1);
    QVERIFY(sentFields(sentThroughSim(Subscriber, QStringLiteral("/admin/tel/adminservice_valid.pl?") +
                                                      notificationQuery(notification, link)),
                       Subscriber, prefix, fields));
    QCOMPARE(fields, (Fields{{"type1", "0"},
                             {"email1", sent + '1'},
                             {"type2", "1"},
                             {"email2", sent + '2'},
                             {"type3", "-1"},
                             {"email3", sent + '3'},
                             {"type4", "2"},
                             {"email4", sent + '4'},
                             {"id", "7f3a"}}));
}

void HostileTest::consumptionLink_data()
{
    addLinkRows();
}

void HostileTest::consumptionLink()
{
    QFETCH(QString, value);
    // The value follows "ligne=" unescaped, as a Latin-1 page would hold it in a link.
    const QString href = QStringLiteral("suivi_conso_tel.pl?ligne=") + value;
    QString page = QString::fromLatin1(fixture(QStringLiteral("billing/factures.html")));
    // The fixture's own phone link is replaced by one that holds the value, so extraction must
    // carry the value into phonePath.
    page.replace(QStringLiteral("suivi_conso_tel.pl?login=jdupont&pass=x&ligne=1"), href);
    const InvoiceList list = extractInvoiceList(page, QStringLiteral("http://") + Subscriber);
    QVERIFY(list.phonePath);

    Hostile::Request request;
    QString why;
    QVERIFY2(Hostile::readRequest(sentThroughSim(Subscriber, *list.phonePath), request, why),
             qPrintable(why));
    QCOMPARE(request.headers, proxyHeaders(Subscriber));
    // The consumption page lives under "/conso/", so the sent target must be the proxied base,
    // then that folder, then the link.
    compareLink(request.target, proxiedTargetBase(Sites::subscriber()) + "/conso/", href);
}

void HostileTest::telephonyLinks_data()
{
    addLinkRows();
}

// The window follows the two links of the index page, then saves with the service link's query.
void HostileTest::telephonyLinks()
{
    QFETCH(QString, value);
    // A link ends at the first double quote, as the page's attribute does.
    const QString id = value.left(value.indexOf(QLatin1Char('"')));
    const QString service = QStringLiteral("adminservice.pl?id=") + id;
    // The notification link's id differs by its leading N, so the saves' trailing query can only
    // match the service link's.
    const QString notification = QStringLiteral("notification_tel.pl?id=N") + id;
    const QByteArray index = "<a href=\"" + notification.toLatin1() + "\">Messagerie</a>\n<a href=\"" +
                             service.toLatin1() + "\">Services</a>\n";
    RawServer server;
    // Replies are queued in order: the index page, the service page, the notification page, then
    // one for each of the two saves.
    server.addReply(httpReply(index));
    server.addReply(httpReply(fixture(QStringLiteral("telephony/service.html"))));
    server.addReply(httpReply(fixture(QStringLiteral("telephony/notification.html"))));
    server.addReply(httpReply("<html>ok</html>"));
    server.addReply(httpReply("<html>ok</html>"));
    useSimAsProxy(server.port());
    Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
    Settings::setPassword(Settings::Key::AccountPassword, QStringLiteral("freebox"));
    ModalRecorder alerts;

    TelephonyFormImpl window;
    QSignalSpy fetched(window.findChild<PageClient*>(), &PageClient::finished);
    window.show();
    // The index, service and notification fetches must all finish before the save is started.
    QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), 3, 10000);
    window.saveConfiguration();
    // The service save, then the notification save.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 5, 10000);

    const QByteArray tel = proxiedTargetBase(Sites::subscriber()) + "/admin/tel/";
    QList<Hostile::Request> requests;
    // Every request, the saves included, must parse and carry only the usual two headers.
    for (const QByteArray& bytes : std::as_const(server.requests)) {
        Hostile::Request request;
        QString why;
        QVERIFY2(Hostile::readRequest(bytes, request, why), qPrintable(why));
        QCOMPARE(request.headers, proxyHeaders(Subscriber));
        requests << request;
    }
    compareLink(requests[1].target, tel, service);
    compareLink(requests[2].target, tel, notification);
    // The saves end with the service link's own query, as the page wrote it.
    const QByteArray linkQuery = Hostile::queryOf(requests[1].target);
    // Requests 3 and 4 are the two saves; each must end with the service link's query, joined by
    // "&".
    for (int save : {3, 4})
        QVERIFY2(requests[save].target.endsWith('&' + linkQuery), requests[save].target.constData());
}
