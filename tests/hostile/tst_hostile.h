#pragma once

#include "mailchecker/dovecotharness.h"
#include "providersim.h"

#include <QObject>

#include <functional>
#include <memory>

class PageClient;
class PageReply;

// Values that try to change what they are put into, through every query, page, file name and
// IMAP command the program builds from outside text.
class HostileTest : public QObject
{
    Q_OBJECT

private:
    // The request the simulator received for what `request` queued, through the proxy setting.
    QByteArray sentThroughSim(const std::function<PageReply*(PageClient&)>& request);
    QByteArray sentThroughSim(const QString& host, const QString& path);
    void useSimAsProxy(quint16 port);

    ProviderSim m_sim;
    std::unique_ptr<DovecotHarness> m_dovecot;
    QString m_dovecotError;

private slots:
    void initTestCase();
    void init();

    // requeststest.cpp
    void accountQuery_data();
    void accountQuery();
    void mailboxCreation_data();
    void mailboxCreation();
    void telephonySaveQuery_data();
    void telephonySaveQuery();
    void consumptionLink_data();
    void consumptionLink();
    void telephonyLinks_data();
    void telephonyLinks();

    // pagestest.cpp
    void webmailPage_data();
    void webmailPage();
    void notifierLine_data();
    void notifierLine();
    void archivePage_data();
    void archivePage();

    // filestest.cpp
    void mailAccountKey_data();
    void mailAccountKey();
    void webmailFile_data();
    void webmailFile();

    // imaptest.cpp
    void imapCommand_data();
    void imapCommand();
    void imapLoginWithDovecot_data();
    void imapLoginWithDovecot();
};
