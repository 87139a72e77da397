/*
 * Turns socket error codes and certificate errors into the French phrases the user reads. Each
 * function is one switch with a catch-all default, so a code without a case of its own still
 * yields a phrase.
 */
#include "net/transfererrors.h"

QString socketErrorText(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QString::fromUtf8("connexion refusée");
    case QAbstractSocket::RemoteHostClosedError:
        return QString::fromUtf8("connexion fermée par le serveur");
    case QAbstractSocket::HostNotFoundError:
        return QString::fromUtf8("nom d'hôte inconnu");
    case QAbstractSocket::SocketAccessError:
        return QString::fromUtf8("accès au réseau refusé");
    case QAbstractSocket::SocketResourceError:
        return QString::fromUtf8("ressources réseau épuisées");
    case QAbstractSocket::SocketTimeoutError:
        return QString::fromUtf8("délai dépassé");
    case QAbstractSocket::NetworkError:
        return QString::fromUtf8("réseau injoignable");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return QString::fromUtf8("type d'adresse non pris en charge");
    case QAbstractSocket::SslHandshakeFailedError:
        return QString::fromUtf8("échec de la négociation sécurisée");
    case QAbstractSocket::SslInternalError:
    // Both internal errors of the encryption library share one phrase.
    case QAbstractSocket::SslInvalidUserDataError:
        return QString::fromUtf8("erreur interne de la bibliothèque de chiffrement");
    case QAbstractSocket::TemporaryError:
        return QString::fromUtf8("erreur passagère");
    default:
        // The catch-all keeps the numeric code in its text, so two different unlisted errors still
        // read differently.
        return QString::fromUtf8("erreur réseau (code %1)").arg(int(error));
    }
}

QString certificateErrorText(const QSslError& error)
{
    switch (error.error()) {
    case QSslError::HostNameMismatch:
        // These phrases speak of the certificate as "il", so they complete a sentence about it
        // rather than standing alone.
        return QString::fromUtf8("il ne porte pas le nom du serveur");
    case QSslError::CertificateExpired:
        return QString::fromUtf8("il a expiré");
    case QSslError::CertificateNotYetValid:
        return QString::fromUtf8("il n'est pas encore valable");
    case QSslError::SelfSignedCertificate:
        return QString::fromUtf8("il est auto-signé");
    case QSslError::SelfSignedCertificateInChain:
    // Every chain failure about an issuer that cannot be found or trusted reads as one unknown
    // authority.
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return QString::fromUtf8("autorité de certification inconnue");
    case QSslError::CertificateRevoked:
        return QString::fromUtf8("il a été révoqué");
    case QSslError::NoPeerCertificate:
        return QString::fromUtf8("le serveur n'en a présenté aucun");
    default:
        // Any other certificate error gets a generic "not valid" phrase.
        return QString::fromUtf8("il n'est pas valable");
    }
}
