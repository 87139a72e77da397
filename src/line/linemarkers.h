#pragma once

#include <QStringView>

// Fixed pieces of text of the provider's technical tracking page, shared by the window and the archive.
namespace linemarkers {

constexpr QStringView telephone = u"phonique <font color=\"#CC0000\"><b>";
constexpr QStringView offer = u"offre  <font color=\"#CC0000\"><b><font color=\"#CC0000\">";
constexpr QStringView nra = u"NRA (<font color=\"#CC0000\"><strong>1</strong></font>) : <b>";
constexpr QStringView length = u"Longueur : <b>";
constexpr QStringView attenuation =
    u"Affaiblissement (<strong><font color=\"#CC0000\">2</font></strong>) : <b>";
constexpr QStringView ip = u"Votre adresse IP/masque est<b> ";
constexpr QStringView dns = u"personalisation DNS <b>";
constexpr QStringView dnsReverse = u"<=> <b>";
constexpr QStringView freeboxNumber = u"phone Freebox est le <b>";
constexpr QStringView tableStart = u"<table border=0 cellspacing=0 cellpadding=1>";
constexpr QStringView tableEnd = u"</table>";
constexpr QStringView rowsTable = u"<table border=0 cellspacing=0 cellpadding=0>";
constexpr QStringView firstRow = u"<tr>";
constexpr QStringView bold = u"<b>";
constexpr QStringView boldEnd = u"</b>";
constexpr QStringView fontEnd = u"</font>";

constexpr qsizetype numberLength = 10;
// Where the table search starts when the page has no Freebox number: the historical -1 + 24.
constexpr qsizetype tableSearchWithoutFreebox = 23;

// The counts the page rules were written with; a slip in a literal shows here.
static_assert(telephone.size() == 34);
static_assert(offer.size() == 54);
static_assert(nra.size() == 59);
static_assert(length.size() == 14);
static_assert(attenuation.size() == 71);
static_assert(ip.size() == 31);
static_assert(dns.size() == 23);
static_assert(dnsReverse.size() == 7);
static_assert(freeboxNumber.size() == 24);

} // namespace linemarkers
