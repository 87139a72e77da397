#include "archive.h"

#include "base/frenchdate.h"
#include "linemarkers.h"
#include "pagescan.h"

#include <QDebug>
#include <QFile>

namespace m = linemarkers;

namespace {

struct ArchiveValues
{
    QString telephone;
    std::optional<QString> offer; // nullopt: neither offer sentence, "$offer" stays
    QString nra, length, attenuation, ip, dns, freeboxNumber, details;
};

// The archive recognises the offer by its whole sentence, in any letter case.
PagePos archiveOffer(const QString& page, PagePos p, ArchiveValues& v)
{
    PageCut cut =
        pagescan::cutUpTo(page, u"actuellement en offre  <font color=\"#CC0000\"><b><font color=\"#CC0000\">",
                          p, m::fontEnd, Qt::CaseInsensitive);
    if (!cut.marker)
        cut = pagescan::cutUpTo(
            page, u"En cours de raccordement à l'offre  <font color=\"#CC0000\"><b><font color=\"#CC0000\">",
            p, m::fontEnd, Qt::CaseInsensitive);
    if (!cut.marker)
        return p;
    v.offer = pagescan::joinLines(cut.value.value_or(QString()));
    return cut.start;
}

PagePos archiveUpTo(const QString& page, PagePos p, QStringView marker, const QString& suffix, QString& out)
{
    const PageCut cut = pagescan::cutUpTo(page, marker, p, m::boldEnd);
    if (cut.value)
        out = *cut.value + suffix;
    return cut.start ? cut.start : p;
}

// The archive takes a fixed 15 characters, whatever follows a shorter address.
PagePos archiveIp(const QString& page, PagePos p, ArchiveValues& v)
{
    const PageCut cut = pagescan::cutFixed(page, m::ip, p, 15);
    v.ip = cut.value.value_or(QStringLiteral("Vous ne disposez pas d'une IP fixe"));
    return cut.start;
}

PagePos archiveDns(const QString& page, PagePos p, ArchiveValues& v)
{
    PageCut cut = pagescan::cutUpTo(page, m::dns, p, m::boldEnd);
    if (!cut.marker)
        cut = pagescan::cutUpTo(page, m::dnsReverse, 0, m::boldEnd);
    if (!cut.marker) {
        v.dns = QStringLiteral("Pas de personnalisation DNS");
        return std::nullopt;
    }
    v.dns = cut.value.value_or(QString());
    return cut.start;
}

PagePos archiveFreeboxNumber(const QString& page, PagePos p, ArchiveValues& v)
{
    const PageCut cut = pagescan::cutFixed(page, m::freeboxNumber, p, m::numberLength);
    if (!cut.value)
        return m::tableSearchWithoutFreebox;
    v.freeboxNumber = QStringLiteral("Num&eacute;ro de t&eacute;l&eacute;phone Freebox : <strong>") +
                      *cut.value + QStringLiteral("</strong></p>");
    return cut.start;
}

QString archiveDetails(const QString& page, PagePos p, const QString& offer)
{
    if (!offer.contains(u"Freebox") && !offer.contains(u"Sagem dégroupé"))
        return QString();
    const std::optional<QString> table = pagescan::cutThrough(page, m::tableStart, p, m::tableEnd);
    const PagePos row = table ? pagescan::find(*table, m::firstRow, 0) : std::nullopt;
    if (!row)
        return QString();
    QString html = m::rowsTable.toString() + table->mid(*row);
    return html.replace(m::rowsTable.toString(),
                        QStringLiteral("<table width=\"500\" border=0 align=\"center\" cellpadding=1 "
                                       "cellspacing=0 class=\"arial\">"));
}

ArchiveValues archiveValues(const QString& page, qsizetype telephone)
{
    ArchiveValues v;
    v.telephone = page.mid(telephone + m::telephone.size(), m::numberLength);
    PagePos p = telephone;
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

QString archiveFileName(const QDate& date)
{
    return QStringLiteral("%1-%2-%3.html").arg(date.day()).arg(date.month()).arg(date.year());
}

std::optional<QString> fillArchiveTemplate(const QString& page, const QString& templ, const QDate& date)
{
    const PagePos telephone = pagescan::find(page, m::telephone, 0);
    if (!telephone)
        return std::nullopt;
    const ArchiveValues v = archiveValues(page, *telephone);
    QString text = templ;
    text.replace(QStringLiteral("$tel_number"), v.telephone);
    if (v.offer)
        text.replace(QStringLiteral("$offer"), *v.offer);
    text.replace(QStringLiteral("$NRA"), v.nra);
    text.replace(QStringLiteral("$length"), v.length);
    text.replace(QStringLiteral("$attenuation"), v.attenuation);
    text.replace(QStringLiteral("$IP"), v.ip);
    text.replace(QStringLiteral("$DNS"), v.dns);
    text.replace(QStringLiteral("$freebox_number"), v.freeboxNumber);
    text.replace(QStringLiteral("$details"), v.details);
    text.replace(QStringLiteral("$date"), frenchDate(date));
    return text;
}

void saveArchive(const QString& page, const QDate& date, const QString& folder)
{
    const QString path = folder + QLatin1Char('/') + archiveFileName(date);
    if (QFile::exists(path) && !QFile::remove(path))
        return;
    if (!pagescan::find(page, m::telephone, 0))
        return;
    QFile templateFile(folder + QStringLiteral("/template.html"));
    if (!templateFile.open(QIODevice::ReadOnly)) {
        qWarning("AutoArchiver : impossible d'ouvrir le fichier modèle");
        return;
    }
    const std::optional<QString> text =
        fillArchiveTemplate(page, QString::fromLatin1(templateFile.readAll()), date);
    templateFile.close();
    QFile archive(path);
    if (text && archive.open(QIODevice::WriteOnly | QIODevice::Truncate))
        archive.write(text->toLatin1());
}
