#pragma once

#include <QString>
#include <QStringList>

// Creating a mailbox on the provider's mailbox-creation server: the checks made before the
// request, the request path, and what its reply says.
namespace MailboxCreation {

// The first check that fails, as the alert says it; empty when the request may go.
QString refusal(const QString& name, const QString& password, const QString& confirmation);

// Every value goes through the query encoding, so a password holding "&" or "=" reaches the
// server as typed.
QString requestPath(const QString& accountLogin, const QString& accountPassword, const QString& name,
                    const QString& password, const QString& confirmation);

struct Reply
{
    enum class Kind { Taken, Created, Unrecognised };
    Kind kind = Kind::Unrecognised;
    // The provider's proposal when the name is taken.
    QString suggestion;
};

// The taken-name marker wins over the success marker.
Reply readReply(const QString& text);

QString takenMessage(const QString& name, const QString& suggestion);
QString createdMessage(const QString& name, const QString& password);
QString transferFailedMessage(const QString& transferError);
QString unrecognisedMessage();

// `text` with every secret masked, as typed, HTML-escaped or query-encoded: for the debug output.
QString withoutSecrets(QString text, const QStringList& secrets);

} // namespace MailboxCreation
