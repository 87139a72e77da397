// Writes the demo settings: proxy to the local simulator and, unless told otherwise, the
// simulator's demo account. XDG_CONFIG_HOME chooses the folder. With --forget-passwords, removes
// that folder's passwords from the desktop keyring instead, as the demo ends.
#include "base/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("proxy-port"), QStringLiteral("Simulator port."), QStringLiteral("port")});
    parser.addOption({QStringLiteral("no-account"), QStringLiteral("Store no account (first-run prompt).")});
    parser.addOption({QStringLiteral("imap-port"),
                      QStringLiteral("The simulator's IMAP port: watch its demo mailboxes for unread mail."),
                      QStringLiteral("port")});
    parser.addOption({QStringLiteral("extra-ca"),
                      QStringLiteral("The simulator's certificate authority, trusted for this demo."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("proxy-login"),
                      QStringLiteral("The login the simulator asks as a proxy."), QStringLiteral("login")});
    parser.addOption(
        {QStringLiteral("proxy-password"), QStringLiteral("Its password."), QStringLiteral("password")});
    parser.addOption({QStringLiteral("forget-passwords"),
                      QStringLiteral("Remove this settings folder's passwords from the keyring.")});
    parser.addHelpOption();
    parser.process(app);

    if (parser.isSet(QStringLiteral("forget-passwords"))) {
        Settings::forgetKeyringPasswords([] { QCoreApplication::quit(); });
        return app.exec();
    }

    Settings::secureStore();
    Settings::setValue(Settings::Key::UseProxy, true);
    Settings::setValue(Settings::Key::ProxyIP, QStringLiteral("127.0.0.1"));
    Settings::setValue(Settings::Key::ProxyPort, parser.value(QStringLiteral("proxy-port")));
    if (parser.isSet(QStringLiteral("extra-ca")))
        Settings::setValue(Settings::Key::ExtraCaFile, parser.value(QStringLiteral("extra-ca")));
    if (parser.isSet(QStringLiteral("proxy-login"))) {
        Settings::setValue(Settings::Key::ProxyLogin, parser.value(QStringLiteral("proxy-login")));
        Settings::setPassword(Settings::Key::ProxyPassword, parser.value(QStringLiteral("proxy-password")));
    }
    // The real browser does not use our proxy, nor trust the simulator's authority: the webmail
    // login form goes to the simulator in plain HTTP.
    Settings::setValue(Settings::Key::WebmailHost,
                       QStringLiteral("http://127.0.0.1:") + parser.value(QStringLiteral("proxy-port")));
    if (!parser.isSet(QStringLiteral("no-account"))) {
        Settings::setValue(Settings::Key::AccountLogin, QStringLiteral("demo"));
        Settings::setPassword(Settings::Key::AccountPassword, QStringLiteral("freebox"));
    }
    if (parser.isSet(QStringLiteral("imap-port"))) {
        Settings::setValue(Settings::Key::ImapAddress, QStringLiteral("127.0.0.1"));
        Settings::setValue(Settings::Key::ImapPort, parser.value(QStringLiteral("imap-port")));
        Settings::setValue(Settings::Key::Notification, true);
        // One mailbox with unread mail, one without, one whose stored password is out of date.
        const QString accounts = Settings::Key::MailAccounts + QLatin1Char('/');
        if (!Settings::contains(accounts + QStringLiteral("demo")))
            Settings::setPassword(accounts + QStringLiteral("demo"), QStringLiteral("freebox"));
        Settings::setPassword(accounts + QStringLiteral("vide"), QStringLiteral("freebox"));
        Settings::setPassword(accounts + QStringLiteral("ancien"), QStringLiteral("oublie"));
    }
    return 0;
}
