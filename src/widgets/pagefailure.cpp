/*
 * Builds the failure messages of windows that read provider pages, and the alert-then-reject
 * ending they share.
 */
#include "widgets/pagefailure.h"

#include "net/pageclient.h"
#include "widgets/alertformimpl.h"

#include <QDialog>

QString providerUnavailableMessage()
{
    return QStringLiteral("Les informations sont actuellement indisponibles sur le serveur de free <BR>") +
           QString(23, QLatin1Char(' ')) +
           QStringLiteral("ou votre identifiant et votre mot de passe sont incorrects.");
}

QString failureText(const PageReply& reply, const QString& usual)
{
    return reply.proxyRefused() ? reply.errorString() : usual;
}

void alertAndClose(QDialog* window, const QString& message)
{
    AlertFormImpl::alert(window, message);
    // The alert is shown over the window while it is still open; reject then closes it with the
    // Rejected result.
    window->reject();
}
