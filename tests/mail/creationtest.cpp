/*
 * Tests the mailbox creation helpers without a network. refusal() vets the typed name, password
 * and confirmation before anything is sent, and requestPath() builds the percent-encoded query for
 * the creation server. readReply() sorts the server's HTML answer into taken, created or
 * unrecognised and pulls out a suggested login. withoutSecrets() masks passwords before an
 * unrecognised answer is logged. The French texts are compared whole or used as the markers the
 * reply reader searches for, so wording changes must be made in both places.
 */
#include "tst_mail.h"

#include "base/buildconstants.h"
#include "mail/mailboxcreation.h"

#include <QTest>

using MailboxCreation::Reply;

namespace {
// Each refusal text is compared in full, so the dialog's wording and this file change together.
const QString Missing = QStringLiteral("Veuillez rentrer un identifiant ainsi qu'un mot de passe.");
const QString TooShort =
    QStringLiteral("Votre mot de passe est trop court, la taille de celui-ci doit être de 6 caractères.");
const QString Mismatch = QStringLiteral("Les mots de passe ne sont pas identiques.");
// Taken ends with the opening <B> that precedes the suggested login; readReply takes what follows
// it up to the next </B>.
const QString Taken = QStringLiteral("Vous pouvez par exemple utiliser le login suivant : <B>");
// Created stops just before an accented letter; the rows below append the rest of the word
// themselves.
const QString Created = QStringLiteral("<br><br>Vos comptes secondaires seront activ");
} // namespace

void MailTest::creationRefusal_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("name, no password") << "jean"
                                       << ""
                                       << "" << Missing;
    QTest::newRow("password, no name") << ""
                                       << "secret"
                                       << "secret" << Missing;
    QTest::newRow("five characters") << "jean"
                                     << "12345"
                                     << "12345" << TooShort;
    // Five characters with a different confirmation still gets TooShort, because the length check
    // comes before the comparison.
    QTest::newRow("five characters, other confirmation") << "jean"
                                                         << "12345"
                                                         << "54321" << TooShort;
    QTest::newRow("six characters, other confirmation") << "jean"
                                                        << "123456"
                                                        << "123457" << Mismatch;
    // An empty confirmation is not Missing, since only the name and password count for that
    // refusal; it falls through to Mismatch.
    QTest::newRow("six characters, no confirmation") << "jean"
                                                     << "123456"
                                                     << "" << Mismatch;
    // Two spaces are not an empty field, so Missing does not fire. The name checks then give
    // NoName rather than WithBlank, so the blank-only case is tested before the blank-inside case.
    QTest::newRow("blank name") << "  "
                                << "123456"
                                << "123456" << NoName;
    QTest::newRow("name with a blank") << "jean dupont"
                                       << "123456"
                                       << "123456" << WithBlank;
    QTest::newRow("name with @") << "jean@x"
                                 << "123456"
                                 << "123456" << WithAt;
    QTest::newRow("name with /") << "a/b"
                                 << "123456"
                                 << "123456" << WithSlash;
    // An empty refusal means the request may be sent.
    QTest::newRow("accepted") << "jean"
                              << "123456"
                              << "123456"
                              << "";
}

void MailTest::creationRefusal()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, refusal);
    QCOMPARE(MailboxCreation::refusal(name, password, confirmation), refusal);
}

void MailTest::creationPath()
{
    // Keys come in a fixed order: login, passwd, boite, boitepass, boitepass2. The second
    // comparison shows the encoding: é becomes %E9, one Latin-1 byte rather than two UTF-8 bytes,
    // and &, =, # and the blank are escaped so they cannot split or end the query.
    QCOMPARE(MailboxCreation::requestPath("demo", "freebox", "jean", "secret", "secret2"),
             QStringLiteral("/freetelecom/adslmbox.pl?login=demo&passwd=freebox&boite=jean&boitepass=secret"
                            "&boitepass2=secret2"));
    // Values that would change the query reach the server as typed.
    QCOMPARE(MailboxCreation::requestPath("demo", "a&b=c", "jean dupont", "s\u00e9cret#", "s\u00e9cret#"),
             QStringLiteral("/freetelecom/adslmbox.pl?login=demo&passwd=a%26b%3Dc&boite=jean%20dupont"
                            "&boitepass=s%E9cret%23&boitepass2=s%E9cret%23"));
}

void MailTest::creationReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Reply::Kind>("kind");
    QTest::addColumn<QString>("suggestion");

    // The suggestion is the text between Taken's <B> and the next </B>, here jean2007.
    QTest::newRow("taken") << "<p>Le login est pris.<br>" + Taken + "jean2007</B></p>" << Reply::Kind::Taken
                           << "jean2007";
    // Taken wins when both markers appear, whichever comes first in the page, as the next row also
    // shows.
    QTest::newRow("both markers") << "<p>" + Taken + "jean2007</B></p><p>" + Created + "\u00e9s</p>"
                                  << Reply::Kind::Taken << "jean2007";
    QTest::newRow("created marker first, then taken")
        << Created + "\u00e9s<p>" + Taken + "jean2007</B>" << Reply::Kind::Taken << "jean2007";
    // The closing tag is matched case-sensitively: with only </b> present, the suggestion runs to
    // the end of the reply, newline and </body> included.
    QTest::newRow("no </B>: the rest")
        << "<p>" + Taken + "jean2007</b>\n</body>" << Reply::Kind::Taken << "jean2007</b>\n</body>";
    // A tag closed at once gives an empty suggestion, yet the kind stays Taken.
    QTest::newRow("empty suggestion") << Taken + "</B>" << Reply::Kind::Taken << "";
    QTest::newRow("created") << "<p>Le compte a bien \u00e9t\u00e9 cr\u00e9\u00e9." + Created + "\u00e9s</p>"
                             << Reply::Kind::Created << "";
    // Lower- or upper-cased markers are not found, so the reply is Unrecognised.
    QTest::newRow("markers in other case")
        << Taken.toLower() + "x</b>" + Created.toUpper() << Reply::Kind::Unrecognised << "";
    // Any other page, such as an error about the account's own credentials, is Unrecognised with
    // no suggestion.
    QTest::newRow("wrong account password")
        << "<p>Identifiant ou mot de passe incorrect.</p>" << Reply::Kind::Unrecognised << "";
}

void MailTest::creationReply()
{
    QFETCH(QString, reply);
    QFETCH(Reply::Kind, kind);
    QFETCH(QString, suggestion);
    const Reply read = MailboxCreation::readReply(reply);
    QCOMPARE(read.kind, kind);
    QCOMPARE(read.suggestion, suggestion);
}

void MailTest::creationMessages()
{
    const QString domain = QStringLiteral(TAVLIN_MAIL_DOMAIN);
    // takenMessage builds full addresses on the build's mail domain, once for the taken name and
    // once for the suggestion.
    QCOMPARE(MailboxCreation::takenMessage("jean", "jean2007"),
             "D\u00e9sol\u00e9, l'email jean@" + domain + " est d\u00e9j\u00e0 utilis\u00e9.\n" +
                 "Vous pouvez par exemple utiliser l'email suivant : jean2007@" + domain);
    // createdMessage shows the login and password as given, followed by the two-hour delay notice.
    QCOMPARE(MailboxCreation::createdMessage("jean", "secret"),
             QStringLiteral(
                 "Votre nouveau compte email a \u00e9t\u00e9 cr\u00e9\u00e9.\nIdentifiant : jean\nMot de "
                 "passe : secret\nIl sera effectif d'ici 2 heures."));
    // transferFailedMessage appends the transfer error text unchanged after its fixed prefix.
    QCOMPARE(MailboxCreation::transferFailedMessage("Connexion refus\u00e9e"),
             QStringLiteral("Impossible de cr\u00e9er votre bo\u00eete mail : Connexion refus\u00e9e"));
}

void MailTest::creationReplyLogged_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("logged");
    // One secret holding &, a blank, < > and é, so each row checks a different spelling of it. It
    // appears as typed, percent-encoded in Latin-1 (p%26ss%20%3C%E9%3E) and HTML-escaped (&amp;
    // &lt; &gt;), and every spelling becomes eight asterisks.
    const QString secret = QStringLiteral("p&ss <\u00e9>");
    QTest::newRow("echoed as typed") << "<p>Mot de passe : " + secret + "</p>"
                                     << "<p>Mot de passe : ********</p>";
    QTest::newRow("echoed in the query") << "GET ?login=jean&passwd=p%26ss%20%3C%E9%3E&boite=x"
                                         << "GET ?login=jean&passwd=********&boite=x";
    QTest::newRow("echoed in a form") << "<input value=\"p&amp;ss &lt;\u00e9&gt;\">"
                                      << "<input value=\"********\">";
    // The third secret in the list is masked too; the null entry masks nothing, as the last row
    // shows by coming back unchanged.
    QTest::newRow("the account's own") << "compte: freebox2"
                                       << "compte: ********";
    QTest::newRow("nothing to hide") << "Erreur interne"
                                     << "Erreur interne";
}

// An unrecognised reply goes to the debug output; the passwords it may echo must not.
void MailTest::creationReplyLogged()
{
    QFETCH(QString, reply);
    QFETCH(QString, logged);
    // The secrets list mixes a real password, a null string and the account's own password.
    QCOMPARE(MailboxCreation::withoutSecrets(
                 reply, {QStringLiteral("p&ss <\u00e9>"), QString(), QStringLiteral("freebox2")}),
             logged);
}
