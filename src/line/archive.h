#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Archive name of a day: "5-12-2026.html", no leading zeros.
QString archiveFileName(const QDate& date);

// The template with its ten placeholders replaced from the page; nullopt when the page lacks the
// telephone marker.
std::optional<QString> fillArchiveTemplate(const QString& page, const QString& templ, const QDate& date);

// "Caractéristiques de ligne" in the current directory; for an installed program, in the user's
// documents folder.
QString archiveFolder();

// The template the archives of `folder` are written from.
QString archiveTemplatePath(const QString& folder);

// Replaces the day's archive in `folder` from folder/template.html (an installed program falls back
// on the template of its data folder and creates the folder). Reports nothing; an unreadable
// template only gives a debug diagnostic. Any failure leaves the day's earlier archive as it was.
// Written in Latin-1, like the template is read.
void saveArchive(const QString& page, const QDate& date, const QString& folder = archiveFolder());
