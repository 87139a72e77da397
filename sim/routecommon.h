#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// What every route of the simulator shares.

// Every demo login shares it; the login alone picks the scenario.
inline const QString DemoPassword = QStringLiteral("freebox");

inline const QByteArray Html = "text/html; charset=iso-8859-1";
inline const QByteArray Utf8Html = "text/html; charset=utf-8";
inline const QByteArray Text = "text/plain; charset=iso-8859-1";

// A page of the simulator's resources; empty when there is none.
inline QByteArray resource(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
