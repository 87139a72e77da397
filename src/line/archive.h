#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Archive name of a day: "5-12-2026.html", no leading zeros.
QString archiveFileName(const QDate& date);

// The template with its ten placeholders replaced from the page; nullopt when the page lacks the
// telephone marker.
std::optional<QString> fillArchiveTemplate(const QString& page, const QString& templ, const QDate& date);

// Replaces the day's archive in `folder` (relative to the current directory) from folder/template.html.
// Reports nothing; an unreadable template only gives a debug diagnostic. Written in Latin-1, like the
// template is read.
void saveArchive(const QString& page, const QDate& date,
                 const QString& folder = QStringLiteral("Caractéristiques de ligne"));
