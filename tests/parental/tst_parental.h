#pragma once

#include "common/testsupport.h"
#include "common/urlcatcher.h"

#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

// Parental control: the browsers' typed-address histories, and the three dialogs.
class ParentalTest : public QObject
{
    Q_OBJECT

    // A fresh home per test: $HOME and the configuration folder inside it.
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_realHome;
    std::optional<ModalRecorder> m_modals;
    UrlCatcher m_urls;
    QString home() const { return m_home->path(); }
    QString config() const { return m_home->path() + QStringLiteral("/.config"); }

    // A Firefox profile in the test's home with these typed addresses, the first newest.
    QString seedFirefox(const QStringList& typed);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // History sources
    void listing_data();
    void listing();
    void profilesMerged();
    void lockedDatabaseReadThroughCopy_data();
    void lockedDatabaseReadThroughCopy();
    void settledDatabaseReadInPlace_data();
    void settledDatabaseReadInPlace();
    void erase_data();
    void erase();
    void browserLocks_data();
    void browserLocks();
    void busyDatabaseRefused();
    void eraseQuestion_data();
    void eraseQuestion();
    void closeBrowsersMessage_data();
    void closeBrowsersMessage();

    // Dialogs
    void setPasswordValidation_data();
    void setPasswordValidation();
    void setPasswordStoresScrambled();
    void mainWindowRule();
    void blocksOnlyItself();
    void askPassword();
    void reminder_data();
    void reminder();
    void historyWindow();
    void clearRefusedWhileRunning();
    void clearFailureAlerts();
    void browserHomeSetting();
};
