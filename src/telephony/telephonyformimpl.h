#pragma once

#include "ui_telephonyform.h"

#include <QDialog>

class PageClient;
class PageReply;
struct NotificationSettings;
struct ServiceOptions;

// The telephone service options and the voicemail of the line. Created once, hidden when closed;
// it reads the provider's pages in a chain (index, service, notification) on its first show and
// saves in a second chain (service options, then notification settings).
class TelephonyFormImpl : public QDialog
{
    Q_OBJECT
public:
    // Which request the next reply answers.
    enum ReplyState { IndexPage, ServicePage, NotificationPage, ServiceSave, NotificationSave };

    explicit TelephonyFormImpl(QWidget* parent = nullptr);

    // The nine option toggles, in the order the service page lists them.
    QList<QPushButton*> toggleButtons() const;

public:
    void saveConfiguration();
    void updateToggleButtons();
    void showLink(const QString& link);

private:
    void httpDone(const QString& page);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void send(ReplyState state, const QString& path);
    void watch(PageReply* reply);
    void transferFailed(const QString& message);
    void readIndex(const QString& page);
    void readService(const QString& page);
    void readNotification(const QString& page);
    void deleteMessage(const QString& link, const QString& number);
    void reloadMessages();
    void serviceSaved(const QString& page);
    void notificationSaved(const QString& page);
    void loadingFailed(const QString& message);
    void loaded(bool withNotification);
    void saved();

    ServiceOptions options() const;
    void setOptions(const ServiceOptions& options);
    NotificationSettings notificationSettings() const;
    void setNotificationSettings(const NotificationSettings& settings);

    bool m_firstShow = true;
    bool m_busy = false;
    // Every page was read: only then may a save send the widgets' values.
    bool m_loaded = false;
    bool m_notificationLoaded = false;
    PageClient* m_client;
    QString m_serviceLink;
    QString m_notificationLink;
    QString m_messagesPage;
    ReplyState m_replyState = IndexPage;
    Ui::TelephonyForm m_ui;
};
