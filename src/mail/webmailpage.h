#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The small page that logs a mailbox into the provider's webmail: a form of hidden fields
// that submits itself as soon as the browser shows it.
namespace WebmailPage {

// Where the form posts, "scheme://host[:port]": the hidden setting when present (the demo
// points it at the simulator), else the build's webmail host and scheme. A setting without a
// scheme takes the build's.
QString origin();

// The 14 lines, ISO-8859-1 (characters beyond it as numeric references). Login and password
// are HTML-escaped in their attributes, so the browser posts back exactly what was typed;
// plain values are written unchanged.
QByteArray build(const QString& origin, const QString& login, const QString& password);

} // namespace WebmailPage

// The fallback when the page cannot be served from loopback: an owner-only file, made new in a
// folder of the user's own, removed after `lifetimeMs` or when this object goes (at the latest
// with the application).
class TemporaryPage : public QObject
{
    Q_OBJECT

public:
    TemporaryPage(const QByteArray& page, int lifetimeMs, QObject* parent);
    ~TemporaryPage() override;

    // Empty when the page could not be written where only its user reaches it.
    QString fileName() const { return m_page; }

    // "tavlin" in $XDG_RUNTIME_DIR (else in the temporary folder, with the user id), mode 0700
    // and the user's own; empty when it cannot be had so.
    static QString folder();
    // Pages a crash left behind.
    static void removeLeftovers();

private:
    QString m_page;
};
