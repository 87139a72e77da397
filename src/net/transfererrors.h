#pragma once

#include <QAbstractSocket>
#include <QSslError>
#include <QString>

// The toolkit's own texts for these are English; the user reads these instead, in French and
// in lower case, to end a sentence ("connexion refusée", "délai dépassé").
QString socketErrorText(QAbstractSocket::SocketError error);
// Why a certificate was refused ("il a expiré", "autorité de certification inconnue").
QString certificateErrorText(const QSslError& error);
