/*
 * Fills an HTML archive template from the provider's technical tracking page and writes it as the
 * day's file. archiveValues walks the page forward with one PagePos: each archive* helper searches
 * from the position the previous one returned, so the fields must be read in page order
 * (telephone, offer, NRA, length, attenuation, IP, DNS, Freebox number, details table).
 * fillArchiveTemplate puts these values into the template's placeholders in a single pass.
 * saveArchive reads the template as Latin-1, fills it and replaces the day's file only once the
 * new text is fully written. archiveFolder and archiveTemplatePath pick their locations depending
 * on whether the program runs installed.
 */
#include "archive.h"

#include "base/frenchdate.h"
#include "base/installation.h"
#include "linemarkers.h"
#include "linerules.h"
#include "pagescan.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace m = linemarkers;

namespace {

// Placeholder values as the page gives them. Fields whose marker is missing stay empty, except ip
// and dns, which get a replacement sentence.
struct ArchiveValues
{
    QString telephone;
    std::optional<QString> offer; // nullopt: neither offer sentence, "$offer" stays
    QString nra, length, attenuation, ip, dns, freeboxNumber, details;
};

// The archive recognises the offer by its whole sentence, in any letter case.
PagePos archiveOffer(const QString& page, PagePos p, ArchiveValues& v)
{
    // The first sentence is tried first. The "En cours de raccordement" sentence is tried only
    // when the first is absent, from the same position.
    PageCut cut =
        pagescan::cutUpTo(page, u"actuellement en offre  <font color=\"#CC0000\"><b><font color=\"#CC0000\">",
                          p, m::fontEnd, Qt::CaseInsensitive);
    if (!cut.marker)
        cut = pagescan::cutUpTo(
            page, u"En cours de raccordement à l'offre  <font color=\"#CC0000\"><b><font color=\"#CC0000\">",
            p, m::fontEnd, Qt::CaseInsensitive);
    if (!cut.marker)
        return p;
    // Once either sentence is found, offer is set even when no value was cut. It is then empty, so
    // "$offer" no longer stays in the archive.
    v.offer = pagescan::joinLines(cut.value.value_or(QString()));
    return cut.start;
}

// The suffix is added only to a value that was cut, e.g. "1850" becomes "1850 mètres". A missing
// marker leaves out empty and keeps the search at p.
PagePos archiveUpTo(const QString& page, PagePos p, QStringView marker, const QString& suffix, QString& out)
{
    const PageCut cut = pagescan::cutUpTo(page, marker, p, m::boldEnd);
    if (cut.value)
        out = *cut.value + suffix;
    return cut.start ? cut.start : p;
}

PagePos archiveIp(const QString& page, PagePos p, ArchiveValues& v)
{
    const PageCut cut = linerules::cutIp(page, p);
    // No IP marker gives the replacement sentence; a marker without a value gives an empty IP.
    // Unlike archiveUpTo, the returned position has no fallback to p.
    v.ip = cut.marker ? cut.value.value_or(QString()) : QStringLiteral("Vous ne disposez pas d'une IP fixe");
    return cut.start;
}

PagePos archiveDns(const QString& page, PagePos p, ArchiveValues& v)
{
    const PageCut cut = linerules::cutDns(page, p);
    if (!cut.marker) {
        v.dns = QStringLiteral("Pas de personnalisation DNS");
        // Without the DNS marker, the Freebox number search gets no position at all.
        return std::nullopt;
    }
    v.dns = cut.value.value_or(QString());
    return cut.start;
}

PagePos archiveFreeboxNumber(const QString& page, PagePos p, ArchiveValues& v)
{
    const linerules::FreeboxNumber number = linerules::cutFreeboxNumber(page, p);
    // The number is wrapped in its own paragraph markup; without it the placeholder becomes empty.
    if (number.cut.value)
        v.freeboxNumber = QStringLiteral("Num&eacute;ro de t&eacute;l&eacute;phone Freebox : <strong>") +
                          *number.cut.value + QStringLiteral("</strong></p>");
    return number.next;
}

QString archiveDetails(const QString& page, PagePos p, const QString& offer)
{
    // Only offers that isUnbundledOffer accepts carry the DSLAM table.
    if (!linerules::isUnbundledOffer(offer))
        return QString();
    const std::optional<QString> table = pagescan::cutThrough(page, m::tableStart, p, m::tableEnd);
    const PagePos row = table ? pagescan::find(*table, m::firstRow, 0) : std::nullopt;
    if (!row)
        return QString();
    // The table is kept from its first row on, behind the rowsTable heading. replace() then
    // rewrites every rowsTable occurrence, the prepended one and any inside the table, into a
    // centred 500-wide table.
    QString html = m::rowsTable.toString() + table->mid(*row);
    return html.replace(m::rowsTable.toString(),
                        QStringLiteral("<table width=\"500\" border=0 align=\"center\" cellpadding=1 "
                                       "cellspacing=0 class=\"arial\">"));
}

ArchiveValues archiveValues(const QString& page, const PageCut& telephone)
{
    ArchiveValues v;
    v.telephone = telephone.value.value_or(QString());
    // The offer search starts at the telephone marker, not after the telephone value.
    PagePos p = telephone.marker;
    p = archiveOffer(page, p, v);
    p = archiveUpTo(page, p, m::nra, QString(), v.nra);
    p = archiveUpTo(page, p, m::length, QStringLiteral(" mètres"), v.length);
    p = archiveUpTo(page, p, m::attenuation, QStringLiteral(" dB"), v.attenuation);
    p = archiveIp(page, p, v);
    p = archiveDns(page, p, v);
    p = archiveFreeboxNumber(page, p, v);
    v.details = archiveDetails(page, p, v.offer.value_or(QString()));
    return v;
}

} // namespace

// archiveDate in linereading.cpp parses this name back, so the two formats must stay in step.
QString archiveFileName(const QDate& date)
{
    return QStringLiteral("%1-%2-%3.html").arg(date.day()).arg(date.month()).arg(date.year());
}

std::optional<QString> fillArchiveTemplate(const QString& page, const QString& templ, const QDate& date)
{
    const PageCut telephone = linerules::cutTelephone(page);
    // A page without the telephone marker is treated as not being the tracking page.
    if (!telephone.marker)
        return std::nullopt;
    const ArchiveValues v = archiveValues(page, telephone);
    const QHash<QString, QString> values = {
        {QStringLiteral("tel_number"), v.telephone},
        {QStringLiteral("offer"), v.offer.value_or(QStringLiteral("$offer"))},
        {QStringLiteral("NRA"), v.nra},
        {QStringLiteral("length"), v.length},
        {QStringLiteral("attenuation"), v.attenuation},
        {QStringLiteral("IP"), v.ip},
        {QStringLiteral("DNS"), v.dns},
        {QStringLiteral("freebox_number"), v.freeboxNumber},
        {QStringLiteral("details"), v.details},
        {QStringLiteral("date"), frenchDate(date)},
    };
    // One pass over the template: a page value that holds "$NRA" is text, never expanded again.
    static const QRegularExpression placeholder(
        QStringLiteral("\\$(tel_number|offer|NRA|length|attenuation|IP|DNS|freebox_number|details|date)"));
    QString text;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = placeholder.globalMatch(templ);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Template text between matches is copied verbatim. Only the ten names match, so "$IPv4"
        // gives the IP value followed by "v4".
        text += QStringView(templ).mid(done, match.capturedStart() - done);
        text += values.value(match.captured(1));
        done = match.capturedEnd();
    }
    text += QStringView(templ).mid(done);
    return text;
}

QString archiveFolder()
{
    const QString name = QStringLiteral("Caractéristiques de ligne");
    // Not installed, the name is relative to the current working directory.
    if (!Installation::runsInstalled())
        return name;
    // Installed, the working folder is wherever the desktop started us: keep the user's
    // archives with their documents instead.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') + name;
}

// A template the user put in the archive folder wins; an installed program otherwise brings
// its own.
QString archiveTemplatePath(const QString& folder)
{
    const QString own = folder + QStringLiteral("/template.html");
    // Not installed, the folder's own template is always used, even if missing; saveArchive then
    // fails to open it and warns.
    if (!Installation::runsInstalled() || QFile::exists(own))
        return own;
    return Installation::dataFolder() + QStringLiteral("/template.html");
}

void saveArchive(const QString& page, const QDate& date, const QString& folder)
{
    const QString path = folder + QLatin1Char('/') + archiveFileName(date);
    // Checked before the template is even opened, so a wrong page costs no file access.
    if (!linerules::cutTelephone(page).marker)
        return;
    QFile templateFile(archiveTemplatePath(folder));
    if (!templateFile.open(QIODevice::ReadOnly)) {
        qWarning("AutoArchiver : impossible d'ouvrir le fichier modèle");
        return;
    }
    const QByteArray templ = templateFile.readAll();
    // A read failure is reported with the same message as a failed open.
    if (templateFile.error() != QFileDevice::NoError) {
        qWarning("AutoArchiver : impossible d'ouvrir le fichier modèle");
        return;
    }
    templateFile.close();
    // Template and archive are both Latin-1; toLatin1 turns characters outside Latin-1 into '?'.
    const std::optional<QString> text = fillArchiveTemplate(page, QString::fromLatin1(templ), date);
    if (!text)
        return;
    // Nobody else makes the folder in the user's home for an installed program.
    if (Installation::runsInstalled())
        QDir().mkpath(folder);
    // The day's earlier archive is replaced only once the new one is whole on disk. Unbuffered, so
    // that a short write shows here: QSaveFile's commit() overlooks one in its own last flush.
    const QByteArray bytes = text->toLatin1();
    QSaveFile archive(path);
    // On a failed open or a short write, commit() is never called, and QSaveFile drops its
    // temporary file, leaving any earlier archive untouched.
    if (archive.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && archive.write(bytes) == bytes.size())
        archive.commit();
}
