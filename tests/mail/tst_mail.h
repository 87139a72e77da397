/*
 * Declares the mail test class and the constants its test files share: the wait limit for network
 * exchanges, the mail domain suffix, and the exact refusal texts for bad mailbox names. Each
 * private slot is a QtTest case run in declaration order, and each *_data slot supplies rows for
 * the slot of the same name. init runs before every case.
 */
#pragma once

#include "base/buildconstants.h"
#include "mail/mailboxcreation.h"

#include <QByteArray>
#include <QObject>

// Registering Reply::Kind lets it be a QTest column type and go through QFETCH in the creation and
// simulator rows.
Q_DECLARE_METATYPE(MailboxCreation::Reply::Kind)

// Shared by the mail test files.
inline constexpr int Timeout = 5000;
// Domain starts with @, so login + Domain is a full address, as accountRecord checks.
inline const QString Domain = QStringLiteral("@" TAVLIN_MAIL_DOMAIN);
// What cannot be a mailbox name, as the dialogs say it.
inline const QString NoName =
    QStringLiteral("Veuillez indiquer le nom de la boîte mail dans le champ « Adresse e-mail ».");
inline const QString WithBlank = QStringLiteral("Le champ « Adresse e-mail » ne peut pas contenir d'espace.");
inline const QString WithAt =
    QStringLiteral("Le champ « Adresse e-mail » ne peut pas contenir le caractère « @ ».");
inline const QString WithSlash =
    QStringLiteral("Le champ « Adresse e-mail » ne peut pas contenir le caractère « / ».");

// Mail accounts, the webmail launcher and mailbox creation.
class MailTest : public QObject
{
    Q_OBJECT

public:
    // One raw exchange with a server on 127.0.0.1; the reply bytes up to the close, or empty
    // when the connection was refused.
    static QByteArray exchange(quint16 port, const QByteArray& request);
    static QByteArray get(quint16 port, const QByteArray& path);

private slots:
    // Clears the settings so each case starts without stored accounts or hosts.
    void init();

    void addDialog_data();
    void addDialog();
    void accountRecord();
    void loginAt_data();
    void loginAt();
    void removeLastAccount();

    void page_data();
    void page();
    void pageHost_data();
    void pageHost();
    void pageServedOnce();
    void pageWrongPath_data();
    void pageWrongPath();
    void pageTimesOut();
    void launcher();
    void launcherWithoutParent();
    void temporaryPage();
    void temporaryPageRefusesAnOpenFolder();
    void connectionOwner_data();
    void connectionOwner();
    void pageRefusesOtherUsers();

    void creationRefusal_data();
    void creationRefusal();
    void creationPath();
    void creationReply_data();
    void creationReply();
    void creationMessages();
    void creationReplyLogged_data();
    void creationReplyLogged();

    void simCreation_data();
    void simCreation();
    void simWebmail_data();
    void simWebmail();
    void simWebmailThroughSocket();

    void managerReloadsOnActivation();
    void managerMarksFailedMailboxes();
    void managerOpensMailbox();
    void managerMenu();
    void managerAsksBeforeRemoving_data();
    void managerAsksBeforeRemoving();
    void managerRemovesEveryAccount_data();
    void managerRemovesEveryAccount();
    void createDialog_data();
    void createDialog();
    void createDialogTransferFails();
};
