#pragma once

#include <QObject>
#include <QString>

class PageClient;
class QWidget;

// Links of the subscriber site that carry the account's password ("pass=" in their query)
// never reach the browser, which would keep them in its history and show them on its command
// line: the program fetches them itself and hands the browser an owner-only copy of the page,
// in the runtime folder and removed when the program ends.
namespace FetchedPage {

bool carriesPassword(const QString& url);

// Fetches `url` (an address of the subscriber site) through `client` and opens what came back.
// `failure` is said over `window` when the page cannot be had or nothing opens it.
void open(QWidget* window, PageClient* client, const QString& url, const QString& failure);

// `url` in the browser as it is, or fetched first when it carries the password.
void openLink(QWidget* window, PageClient* client, const QString& url, const QString& failure);

// The pages a crash left behind.
void removeLeftovers();

} // namespace FetchedPage

// One fetched page on disk, owner-only, removed when this goes (with the application at the
// latest).
class FetchedFile : public QObject
{
public:
    FetchedFile(const QByteArray& body, QObject* parent);
    ~FetchedFile() override;
    // Empty when it could not be written where only its user reaches it.
    QString fileName() const { return m_name; }

private:
    QString m_name;
};
