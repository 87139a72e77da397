#pragma once

#include "dovecotharness.h"
#include "fakeimapserver.h"

#include "mail/idlesession.h"
#include "mail/mailchecker.h"

#include <QObject>
#include <QStringList>

#include <memory>

// Collects what the checker reports: "login:count" per mailbox counted, "login:reason" per
// mailbox that could not be, "done" per pass.
class EventRecorder : public QObject
{
public:
    QStringList events;
    void listen(MailChecker& checker);
};

class MailCheckerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // The protocol pieces, without a socket.
    void quoting_data();
    void quoting();
    void commandPieces_data();
    void commandPieces();
    void responseReader_data();
    void responseReader();
    void responseReaderRefusesEndlessResponse();
    void responseMeaning_data();
    void responseMeaning();
    void headerDecoding_data();
    void headerDecoding();
    void headerSender_data();
    void headerSender();
    void headerSummary_data();
    void headerSummary();
    void fetchedHeaders_data();
    void fetchedHeaders();
    void newMessages_data();
    void newMessages();
    void newMailSummaries();

    // The dialogue against scripted peers and the simulator.
    void dialogue_data();
    void dialogue();
    void silentServerTimesOut();
    void simulatorMailboxes_data();
    void simulatorMailboxes();
    void passPostsCountsInAccountOrder();
    void noAccountsOnlyEndsThePass();
    void restartBeginsAFreshPass();
    void stopInterruptsAPass();
    void unknownPasswordIsNotSent();
    void endlessSessionIsCutOff();

    // Against a real Dovecot.
    void dovecotCounts_data();
    void dovecotCounts();
    void dovecotCertificateIsVerified_data();
    void dovecotCertificateIsVerified();
    void dovecotStrippedStartTlsGetsNoLogin();
    void dovecotSilentMailboxDoesNotStopThePass();
    void dovecotDroppedMidSession_data();
    void dovecotDroppedMidSession();
    void dovecotPassFillsThePopup();
    void dovecotLeavesNewMailToTheUser();

    // New mail within seconds, with IDLE.
    void idleAnnouncesNewMail();
    void idleRenewsAndRespectsTheServer_data();
    void idleRenewsAndRespectsTheServer();
    void idleStopsAfterARefusedLogin_data();
    void idleStopsAfterARefusedLogin();
    void idleRetryDelays_data();
    void idleRetryDelays();
    void idleDownShowsInTheToolTip();
    void everyConnectionIsKeptAlive_data();
    void everyConnectionIsKeptAlive();
    void startTlsSeenOnceIsRequiredEverAfter_data();
    void startTlsSeenOnceIsRequiredEverAfter();

    // The popup and the tray badge.
    void popupLines_data();
    void popupLines();
    void popupShowsMailboxesInAccountOrder();
    void popupShowsTheCurrentPicture_data();
    void popupShowsTheCurrentPicture();
    void popupWithoutUnreadMailStaysHidden();
    void popupClosesByTimerOrButton();
    void popupLinkOpensTheMailbox();
    void trayBadge();
    void unreadMailKeepsOutcomes();
    void unreadMailAnnouncesTheWholePicture();

    // Start-up, the configuration switch and the exit.
    void startupRunsTheCheckerWhenSwitchedOn();

private:
    std::unique_ptr<DovecotHarness> m_dovecot;
    QString m_dovecotError;
};

// Runs checker.checkMailbox() on a helper thread while this one serves the fake peers.
MailboxOutcome checkWhileServing(MailChecker& checker, const QString& login, const QString& password);
// Runs the checker's thread until it posts "done" (or the time runs out).
bool runOnePass(MailChecker& checker, EventRecorder& recorder, int timeoutMs = 30000);
void storeAccounts(const QList<QPair<QString, QString>>& accounts);
// Makes `relay` forward every connection to `port`, taking STARTTLS out of the capabilities from
// the second connection on, as someone on the path would.
void stripStartTlsAfterFirst(FakeImapServer& relay, quint16 port);
// IDLE against a peer on loopback: short time-outs and retries.
IdleSession::Options idleOptionsForTests(quint16 port, const QList<QSslCertificate>& authorities = {});
