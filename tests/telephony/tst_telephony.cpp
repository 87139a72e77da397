/*
 * Tests the telephony page handling: reading check boxes, text inputs and selects out of raw HTML,
 * pulling links from the index page, building save queries, rebuilding the message list and
 * spotting refused saves, plus a run through the simulator's routes. Pages come from fixture files
 * or from simPage, which resolves a URL on the subscriber host and hands the target to
 * telephonyRoute. The reader tests drive one FormFieldReader through a list of names with readAll,
 * so a row can check how a reader that keeps its place between reads behaves. Every data function
 * fills QTest columns that its test slot fetches by the same column names.
 */
#include "siteroutes.h"
#include "telephony/fieldreader.h"
#include "telephony/telephonypages.h"
#include "telephonyroutes.h"

#include "base/buildconstants.h"
#include "common/fixtures.h"

#include <QFile>
#include <QTest>

namespace {

// Opens the file under the telephony folder of the fixture path and aborts the whole run with
// qFatal when it cannot be opened, so a missing file is never read as an empty page. The bytes are
// decoded as Latin-1, one character per byte.
QString fixture(const QString& name)
{
    QFile file(fixturePath(QStringLiteral("telephony/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromLatin1(file.readAll());
}

// Reads `names` in turn; a name written "^name" restarts the reader first. The first read always
// restarts, as every page read does.
template <class Read> auto readAll(const QStringList& names, Read read)
{
    // The element type is whatever the read callback returns, so one helper yields the bool,
    // QString and int lists the three reader tests compare.
    QList<decltype(read(QString(), true))> values;
    for (int i = 0; i < names.size(); ++i) {
        const bool restart = i == 0 || names[i].startsWith(QLatin1Char('^'));
        // The caret is stripped only when it is present; on the first name without one, mid(0)
        // keeps the whole name. Example: {"a", "b", "^c"} gives read("a", true), read("b", false),
        // read("c", true).
        values << read(restart ? names[i].mid(names[i].startsWith(QLatin1Char('^')) ? 1 : 0) : names[i],
                       restart);
    }
    return values;
}

QString simPage(const QByteArray& pathAndQuery)
{
    const SimTarget target = resolveTarget("http://" TAVLIN_SUBSCRIBER_HOST + pathAndQuery, QByteArray());
    const std::optional<SimResponse> response = telephonyRoute(target);
    return response ? QString::fromLatin1(response->body) : QString();
}

} // namespace

// Each private slot is one test, and each slot ending in _data supplies the rows for the slot of
// the same name without it.
class TestTelephony : public QObject
{
    Q_OBJECT

private slots:
    void checkBoxReader_data();
    void checkBoxReader();
    void textReader_data();
    void textReader();
    void selectionReader_data();
    void selectionReader();

    void links();
    void serviceOptions();
    void serviceQuery_data();
    void serviceQuery();
    void notificationSettings();
    void pagesComplete_data();
    void pagesComplete();
    void notificationQuery();
    void messages_data();
    void messages();
    void saveErrors_data();
    void saveErrors();

    void simulatorChain();
    void simulatorSaves_data();
    void simulatorSaves();
};

void TestTelephony::checkBoxReader_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<bool>>("expected");

    // Reused by the row where a missing name turns off every later read.
    const QStringList abc{"a", "b", "c"};
    QTest::newRow("page order, any letter case")
        << R"(<input name="a" type="checkbox" checked><input name="b" type="checkbox"><input name="c" CHECKED><input name="d" cHeCkEd>)"
        << QStringList{"a", "b", "c", "d"} << QList<bool>{true, false, true, true};
    // The word outside the tag does not count, but "checked" as an attribute value inside the tag
    // does, so b reads true.
    QTest::newRow("checked only counts inside the tag")
        << R"(<input name="a" type="checkbox"> checked <input name="b" value="checked">)"
        << QStringList{"a", "b"} << QList<bool>{false, true};
    // "ab" is not taken for "a", and the unchecked input that really is named a reads false.
    QTest::newRow("the name is matched whole")
        << R"(<input name="ab" checked><input name="a">)" << QStringList{"a"} << QList<bool>{false};
    // b comes first in the page, and a is read first, so the later read of b without a restart
    // finds nothing and gives false.
    QTest::newRow("read out of page order") << R"(<input name="b" checked><input name="a" checked>)"
                                            << QStringList{"a", "b"} << QList<bool>{true, false};
    // c is in the page and checked, yet reads false: after a miss, a read without restart does not
    // find later inputs.
    QTest::newRow("a missing one turns every later one off")
        << R"(<input name="a" checked><input name="c" checked>)" << abc << QList<bool>{true, false, false};
    // The caret restarts the reader, which finds c again once b has been missed.
    QTest::newRow("restart after a missing one")
        << R"(<input name="a" checked><input name="c" checked>)" << QStringList{"a", "b", "^c"}
        << QList<bool>{true, false, true};
    // Both reads restart, yet neither matches: a has its type before its name, and the tag of b is
    // upper case. Only the lowercase `<input name="` form counts as a check box here.
    QTest::newRow("other forms of input are not check boxes")
        << R"(<input type="checkbox" name="a" checked><INPUT name="b" checked>)" << QStringList{"a", "^b"}
        << QList<bool>{false, false};
    // A tag that runs to the end of the page is still read, and its checked flag counts.
    QTest::newRow("tag without its closing bracket")
        << R"(<input name="a" checked)" << QStringList{"a"} << QList<bool>{true};
}

void TestTelephony::checkBoxReader()
{
    QFETCH(QString, page);
    QFETCH(QStringList, names);
    QFETCH(QList<bool>, expected);
    FormFieldReader reader;
    QCOMPARE(readAll(names,
                     [&](const QString& name, bool restart) { return reader.checkBox(page, name, restart); }),
             expected);
}

void TestTelephony::textReader_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    // Both forms are accepted: a name that follows type="text", or a name that directly follows
    // the tag.
    QTest::newRow("with and without the text type")
        << R"(<input type="text" name="a" value="0612345678" size="10"><input name="b" value="15">)"
        << QStringList{"a", "b"} << QStringList{"0612345678", "15"};
    QTest::newRow("any order")
        << R"(<html><body><form action="adminservice_valid.pl"><input type="text" name="c" value="3"><input type="text" name="b" value="2"><input type="text" name="a" value="1"></form></body></html>)"
        << QStringList{"a", "b", "c"} << QStringList{"1", "2", "3"};
    // Unlike check boxes, a missing text input does not stop the later reads: c is still found
    // without a restart.
    QTest::newRow("a missing input leaves the later ones")
        << R"(<p>Votre ligne</p><input type="text" name="a" value="1"><input type="text" name="c" value="3">)"
        << QStringList{"a", "b", "c"} << QStringList{"1", "", "3"};
    QTest::newRow("single quotes") << R"(<input type="text" name="a" value='0612'>)" << QStringList{"a"}
                                   << QStringList{"0612"};
    // The value stops at the first single or double quote, so "06'12" reads as "06".
    QTest::newRow("a quote of either kind ends the value")
        << R"(<input type="text" name="a" value="06'12">)" << QStringList{"a"} << QStringList{"06"};
    QTest::newRow("empty value") << R"(<input type="text" name="a" value="" size="2">)" << QStringList{"a"}
                                 << QStringList{""};
    // A missing value attribute reads as empty, and the reader still goes on to b.
    QTest::newRow("no value attribute")
        << R"(<input type="text" name="a" size="10"><input type="text" name="b" value="2">)"
        << QStringList{"a", "b"} << QStringList{"", "2"};
    // A hidden input and a double space before name both fail to match, and each read gives an
    // empty string.
    QTest::newRow("other input types and spacing do not match")
        << R"(<input type="hidden" name="a" value="1"><input type="text"  name="b" value="2">)"
        << QStringList{"a", "b"} << QStringList{"", ""};
}

void TestTelephony::textReader()
{
    QFETCH(QString, page);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    FormFieldReader reader;
    QCOMPARE(
        readAll(names, [&](const QString& name, bool restart) { return reader.text(page, name, restart); }),
        expected);
}

void TestTelephony::selectionReader_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("unread"); // a selected option whose value could not be taken

    const QString two =
        R"(<select name="a"><option value="0">Aucune</option><option value="2" selected>Son</option></select>)"
        R"(<select name="b"><option value="1" selected>Simple</option></select>)";
    // The result is the single digit in the value of the selected option.
    QTest::newRow("the selected option's digit") << two << QStringList{"a", "b"} << QList<int>{2, 1} << false;
    QTest::newRow("nothing selected")
        << R"(<select name="a"><option value="1">x</option></select><select name="b"><option value="2" selected>y</option></select>)"
        << QStringList{"a", "b"} << QList<int>{-1, 2} << false;
    // Neither select yields a digit, so both read -1, and the unread flag is raised.
    QTest::newRow("not a digit before selected")
        << R"(<select name="a"><option value="x" selected>x</option></select><select name="b"><option selected>y</option></select>)"
        << QStringList{"a", "b"} << QList<int>{-1, -1} << true;
    // A miss on z turns a and b to -1 even though both exist, while unread stays false. The
    // restart on "^b" finds b again.
    QTest::newRow("a missing select turns every later one to -1")
        << two << QStringList{"z", "a", "b", "^b"} << QList<int>{-1, -1, -1, 1} << false;
    // a comes before b in the page, so reading it after b without a restart gives -1.
    QTest::newRow("read out of page order") << two << QStringList{"b", "a"} << QList<int>{1, -1} << false;
    // A select that is never closed is still read.
    QTest::newRow("select without its end")
        << R"(<select name="a"><option value="2" selected>Son</option>)" << QStringList{"a"} << QList<int>{2} << false;
    // selected written with a value still marks the option.
    QTest::newRow("selected as an attribute value")
        << R"(<select name="a"><option value="2" selected="selected">Son</option></select>)" << QStringList{"a"}
        << QList<int>{2} << false;
    // Only a value written before selected is read. Here the option is selected but its digit
    // cannot be taken, so the read gives -1 and raises the unread flag.
    QTest::newRow("selected before the value")
        << R"(<select name="a"><option selected value="2">Son</option></select>)" << QStringList{"a"}
        << QList<int>{-1} << true;
}

void TestTelephony::selectionReader()
{
    QFETCH(QString, page);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, expected);
    QFETCH(bool, unread);
    FormFieldReader reader;
    QCOMPARE(readAll(names, [&](const QString& name,
                                bool restart) { return reader.selection(page, name, restart); }),
             expected);
    // The flag is checked only after the whole sequence of reads, against the row's expected
    // unread value.
    QCOMPARE(reader.unreadSelection(), unread);
}

void TestTelephony::links()
{
    // The index fixture yields both links with their session id kept in the query.
    const TelephonyLinks links = extractTelephonyLinks(fixture(QStringLiteral("index.html")));
    QCOMPARE(links.service, QStringLiteral("adminservice.pl?id=7f3a"));
    QCOMPARE(links.notification, QStringLiteral("notification_tel.pl?id=7f3a"));

    // A page without the links gives empty strings rather than failing.
    const TelephonyLinks none = extractTelephonyLinks(QStringLiteral("<html><body>Erreur</body></html>"));
    QVERIFY(none.service.isEmpty());
    QVERIFY(none.notification.isEmpty());
}

void TestTelephony::serviceOptions()
{
    const ServiceOptions options = readServiceOptions(fixture(QStringLiteral("service.html")));
    // The order of this list fixes the order of the expected booleans below.
    const QList<bool> toggles{options.absent,   options.derange,  options.identite,
                              options.renvoi,   options.anonymes, options.transoccup,
                              options.instance, options.transinc, options.transrep};
    QCOMPARE(toggles, (QList<bool>{false, true, false, false, true, true, false, false, true}));
    const QStringList texts{options.appsort, options.occup, options.incon, options.nonrep, options.delai};
    // The fixture leaves incon empty, and it reads as an empty string.
    QCOMPARE(texts, (QStringList{"4321", "0298765432", "", "0612345678", "15"}));
}

void TestTelephony::serviceQuery_data()
{
    QTest::addColumn<ServiceOptions>("options");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");

    // The absent field is written with no separator and every later pair carries its own leading
    // "&". With absent off, the query therefore starts "&appsort=". Text fields appear even when
    // empty, while a check box that is off leaves no pair at all.
    QTest::newRow("all off, numbers empty") << ServiceOptions() << "adminservice.pl?id=7f3a"
                                            << "&appsort=&occup=&incon=&nonrep=&delai=&id=7f3a";

    ServiceOptions all;
    all.absent = all.derange = all.identite = all.renvoi = all.anonymes = true;
    all.transoccup = all.instance = all.transinc = all.transrep = true;
    all.appsort = "1234";
    all.occup = "0298765432";
    all.incon = "0145678912";
    all.nonrep = "0612345678";
    all.delai = "15";
    // When every option is on, each check box adds name=name in its fixed place between the text
    // fields, and the query starts with absent=absent.
    QTest::newRow("all on")
        << all << "adminservice.pl?id=7f3a"
        << "absent=absent&derange=derange&appsort=1234&identite=identite&renvoi=renvoi&anonymes=anonymes"
           "&transoccup=transoccup&occup=0298765432&instance=instance&transinc=transinc&incon=0145678912"
           "&transrep=transrep&nonrep=0612345678&delai=15&id=7f3a";

    ServiceOptions mix;
    mix.anonymes = mix.transrep = true;
    mix.appsort = "12 3&x=é";
    mix.nonrep = "0612345678";
    // Values are percent-encoded byte by byte in Latin-1: a space becomes %20, & becomes %26, =
    // becomes %3D and é becomes the single byte %E9.
    QTest::newRow("a mix, values encoded")
        << mix << "adminservice.pl?id=7f3a"
        << "&appsort=12%203%26x%3D%E9&anonymes=anonymes&occup=&incon=&transrep=transrep&nonrep=0612345678"
           "&delai=&id=7f3a";
    // The last pair is the link's text after "?"; with no link, only the separator is left.
    QTest::newRow("no service link") << ServiceOptions() << ""
                                     << "&appsort=&occup=&incon=&nonrep=&delai=&";
}

void TestTelephony::serviceQuery()
{
    QFETCH(ServiceOptions, options);
    QFETCH(QString, link);
    QFETCH(QString, expected);
    QCOMPARE(::serviceQuery(options, link), expected);
}

void TestTelephony::notificationSettings()
{
    const NotificationSettings settings =
        readNotificationSettings(fixture(QStringLiteral("notification.html")));
    // Each slot holds the digit read from one select, with -1 for the third. The emails pair with
    // the types in the same order.
    QCOMPARE(settings.types, (std::array<int, 4>{{1, 2, -1, 0}}));
    QCOMPARE(settings.emails,
             (std::array<QString, 4>{{"jean.dupont@free.fr", "standard@exemple.fr", "", ""}}));
}

void TestTelephony::pagesComplete_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("notification");
    QTest::addColumn<bool>("complete");

    const QString service = fixture(QStringLiteral("service.html"));
    const QString notification = fixture(QStringLiteral("notification.html"));
    QTest::newRow("service page") << service << false << true;
    // Removing a single check box marks the service page incomplete.
    QTest::newRow("service page without a check box")
        << QString(service).remove(
               QStringLiteral(R"(<input name="identite" type="checkbox" value="identite">)"))
        << false << false;
    // Renaming transrep, the last check box, is also enough to mark the page incomplete.
    QTest::newRow("service page without the last check box")
        << QString(service).replace(QStringLiteral(R"(name="transrep")"), QStringLiteral(R"(name="autre")"))
        << false << false;
    // The provider's pages leave some numbers out: read as empty, they are no reason to refuse.
    QTest::newRow("service page without a number")
        << QString(service).replace(QStringLiteral(R"(name="nonrep")"), QStringLiteral(R"(name="autre")"))
        << false << true;
    QTest::newRow("not the service page") << QStringLiteral("<html>404</html>") << false << false;
    QTest::newRow("notification page") << notification << true << true;
    // Taking the name off the type4 select leaves one select unread, so the page is incomplete.
    QTest::newRow("notification page without a select")
        << QString(notification).replace(QStringLiteral(R"(<select name="type4")"), QStringLiteral("<select"))
        << true << false;
    // Shown and saved as "Aucune", they would overwrite the subscriber's choice.
    QTest::newRow("notification page with a selected option it cannot read")
        << QString(notification)
               .replace(QStringLiteral(R"(<option value="2" selected>)"),
                        QStringLiteral(R"(<option selected value="2">)"))
        << true << false;
    // A selected digit past the options the page offers marks the page incomplete.
    QTest::newRow("notification page selecting a kind beyond the list")
        << QString(notification)
               .replace(QStringLiteral(R"(<option value="1" selected>)"),
                        QStringLiteral(R"(<option value="3" selected>)"))
        << true << false;
    // A page that is not the notification page is not complete.
    QTest::newRow("not the notification page") << QStringLiteral("<html>404</html>") << true << false;
}

void TestTelephony::pagesComplete()
{
    QFETCH(QString, page);
    QFETCH(bool, notification);
    QFETCH(bool, complete);
    // The flag picks the reader, and only the complete field of its result is compared.
    QCOMPARE(notification ? readNotificationSettings(page).complete : readServiceOptions(page).complete,
             complete);
}

void TestTelephony::notificationQuery()
{
    NotificationSettings settings;
    settings.types = {{1, 2, -1, 0}};
    settings.emails = {{"jean.dupont@free.fr", "a b&c", "", ""}};
    // The four type and email pairs are written in slot order. The -1 is kept as is, the emails
    // are percent-encoded (@ becomes %40), and the id comes from the link's query.
    QCOMPARE(::notificationQuery(settings, "adminservice.pl?id=7f3a"),
             QStringLiteral("type1=1&email1=jean.dupont%40free.fr&type2=2&email2=a%20b%26c&type3=-1&email3="
                            "&type4=0&email4=&id=7f3a"));
}

void TestTelephony::messages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");

    // This fixed preamble begins every rebuilt page, and the subscriber number follows it.
    const QString head =
        R"(<body background=messages_fond.png><table width="100%" border="0" cellpadding="0" )"
        R"(cellspacing="0"><tr><td>Liste des messages pour le )";
    // The fixture's message table is kept row by row after the number, followed by the closing
    // tags.
    QTest::newRow("messages table")
        << fixture("notification.html")
        << head + R"(0145678912</td></tr><tr><td><table width="100%" border="0">)"
                  "\n"
                  R"(<tr><td>Date</td><td>11/12/2026</td><td><font color="#CC0000">Nouveau</td>)"
                  R"(<td><a href="message.pl?id=7f3a&amp;faire=Ecouter&amp;msg=1">Écouter</a></td>)"
                  R"(<td><a href="message.pl?id=7f3a&amp;faire=Effacer&amp;msg=1">Effacer</a></td></tr>)"
                  "\n"
                  R"(</table></td></tr></table></body>)";
    // With no messages table, an empty row stands in its place, and the number is taken from
    // inside the title's markup.
    QTest::newRow("no messages table")
        << R"(<p>Liste des messages pour le <font color="#CC0000"><strong>0145678912</strong></font></p><p>Aucun message</p>)"
        << head + "0145678912</td></tr><tr></tr></table></body>";
    // With no title, the ten characters from index 56 are taken as the number, and the text after
    // them is dropped.
    QTest::newRow("no title: the number is read at index 56")
        << QString(56, QLatin1Char('x')) + "0987654321 suite"
        << head + "0987654321</td></tr><tr></tr></table></body>";
}

void TestTelephony::messages()
{
    QFETCH(QString, page);
    QFETCH(QString, expected);
    QCOMPARE(messagesHtml(page), expected);
}

void TestTelephony::saveErrors_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("expected"); // null: the save was taken

    // A red refusal is cut at its first br, which drops the button. A space is put before the
    // colon of "Erreur:".
    QTest::newRow("service refused")
        << true << R"(<td><font color='red'>Erreur: code invalide.</font><br><input type="button"></td>)"
        << "<font color='red'>Erreur : code invalide.</font><br>";
    // With no br after it, the refusal is taken through the closing font tag.
    QTest::newRow("service refused, no button") << true << "<font color='red'>Erreur: code invalide.</font>"
                                                << "<font color='red'>Erreur : code invalide.</font>";
    QTest::newRow("service taken") << true << "<td>Vos modifications ont été prises en compte.</td>"
                                   << QString();
    // Only the single-quoted colour attribute is matched, so this reply counts as taken.
    QTest::newRow("service error in other colours is not a refusal")
        << true << R"(<font color="red">Erreur: x</font><input>)" << QString();
    // The notification refusal is the cell text from "Une erreur est survenue" on.
    QTest::newRow("notification refused")
        << false << "<tr><td>Une erreur est survenue : adresse invalide.</td></tr>"
        << "Une erreur est survenue : adresse invalide.";
    QTest::newRow("notification taken")
        << false << "<td>Vos paramètres ont été enregistrés.</td>" << QString();
}

void TestTelephony::saveErrors()
{
    QFETCH(bool, service);
    QFETCH(QString, reply);
    QFETCH(QString, expected);
    const std::optional<QString> error = service ? serviceSaveError(reply) : notificationSaveError(reply);
    // Presence is compared first, so a null expected string means no refusal was found.
    QCOMPARE(error.has_value(), !expected.isNull());
    if (error)
        QCOMPARE(*error, expected);
}

// The simulator's pages carry every case the window meets, read by the same functions.
void TestTelephony::simulatorChain()
{
    // A good login returns both links with the simulator's session id, while a wrong password
    // gives a page with no service link.
    const TelephonyLinks links =
        extractTelephonyLinks(simPage("/admin/tel/index.pl?login=demo&pass=freebox"));
    QCOMPARE(links.service, QStringLiteral("adminservice.pl?id=48213"));
    QCOMPARE(links.notification, QStringLiteral("notification_tel.pl?id=48213"));
    QVERIFY(extractTelephonyLinks(simPage("/admin/tel/index.pl?login=demo&pass=faux")).service.isEmpty());

    // The link is relative, so it is resolved under /admin/tel/ before the simulator's service
    // page is read back.
    const ServiceOptions options = readServiceOptions(simPage("/admin/tel/" + links.service.toLatin1()));
    // The query rebuilt from the page shows which options the simulator holds on.
    QCOMPARE(::serviceQuery(options, links.service),
             QStringLiteral("&appsort=&renvoi=renvoi&anonymes=anonymes&occup=&instance=instance&incon="
                            "&transrep=transrep&nonrep=0612345678&delai=15&id=48213"));

    const QString notification = simPage("/admin/tel/" + links.notification.toLatin1());
    const NotificationSettings settings = readNotificationSettings(notification);
    QCOMPARE(settings.types, (std::array<int, 4>{{1, 2, -1, 0}}));
    QCOMPARE(settings.emails[0], QStringLiteral("jean.dupont@free.fr"));
    // Three messages are listed, and the strings checked below do not survive into the rebuilt
    // HTML.
    const QString html = messagesHtml(notification);
    QVERIFY(html.contains(QStringLiteral("Liste des messages pour le 0145678912</td>")));
    QCOMPARE(html.count(QStringLiteral(">Écouter</a>")), 3);
    QVERIFY(!html.contains(QStringLiteral("strong")) && !html.contains(QStringLiteral("61718A")));

    // A service page with an unknown id gives no response, and neither does the index on the web
    // host.
    QVERIFY(!telephonyRoute(
        resolveTarget("http://" TAVLIN_SUBSCRIBER_HOST "/admin/tel/adminservice.pl?id=1", {})));
    QVERIFY(!telephonyRoute(resolveTarget("http://" TAVLIN_WEB_HOST "/admin/tel/index.pl", {})));
}

void TestTelephony::simulatorSaves_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("error"); // null: taken

    // Each row posts a query to a save path and expects either no refusal or the exact refusal
    // text.
    const QByteArray service = "/admin/tel/adminservice_valid.pl?";
    const QByteArray notification = "/admin/tel/notification_tel_valid.pl?";
    QTest::newRow("service, all off")
        << service + "&appsort=&occup=&incon=&nonrep=&delai=&id=48213" << QString();
    QTest::newRow("service, lock code too short")
        << service + "&derange=derange&appsort=12&occup=&incon=&nonrep=&delai=&id=48213"
        << "<font color='red'>Erreur : le code de verrouillage doit comporter de 4 à 32 "
           "chiffres.</font><br><br>\n  ";
    QTest::newRow("service, transfer without number")
        << service + "&appsort=&occup=&incon=&transrep=transrep&nonrep=&delai=15&id=48213"
        << "<font color='red'>Erreur : le numéro de renvoi doit comporter 10 chiffres.</font><br><br>\n  ";
    // An id the simulator does not know gives a session refusal instead of a save.
    QTest::newRow("service, unknown id") << service + "&appsort=&occup=&incon=&nonrep=&delai=&id=1"
                                         << "<font color='red'>Erreur : votre session a expiré, veuillez vous "
                                            "identifier à nouveau.</font><br><br>\n  ";
    QTest::newRow("notification, kind without mail taken")
        << notification + "type1=1&email1=jean.dupont%40free.fr&type2=-1&email2=&type3=0&email3=&type4=0&"
                          "email4=&id=48213"
        << QString();
    // The second email has no domain, so the refusal names address 2.
    QTest::newRow("notification, bad address")
        << notification +
               "type1=0&email1=&type2=2&email2=jean.dupont&type3=0&email3=&type4=0&email4=&id=57904"
        << "Une erreur est survenue : l'adresse email 2 n'est pas valide.";
}

void TestTelephony::simulatorSaves()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, error);
    const QString reply = simPage(request);
    // An empty reply means the route gave no answer, which would make the refusal check below
    // meaningless.
    QVERIFY(!reply.isEmpty());
    // The parser is chosen by whether the request path mentions notification.
    const std::optional<QString> refusal =
        request.contains("notification") ? notificationSaveError(reply) : serviceSaveError(reply);
    QCOMPARE(refusal.has_value(), !error.isNull());
    // value_or turns "no refusal" into a null string to match a null expected error, and any
    // refusal is compared in full.
    QCOMPARE(refusal.value_or(QString()), error);
}

// The test runs without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_GUILESS_MAIN(TestTelephony)
#include "tst_telephony.moc"
