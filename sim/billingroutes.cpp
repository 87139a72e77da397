#include "billingroutes.h"
#include "routecommon.h"

#include "base/buildconstants.h"

#include <QFile>
#include <QUrlQuery>

namespace {


// One invoice as the browser opens it from the list. A login without an invoice list, or a
// wrong password, is left to the shared subscriber pages, which answer with their error page.
std::optional<SimResponse> invoiceDocument(const SimTarget& target)
{
    const QUrlQuery query(QString::fromLatin1(target.query));
    const QString login = query.queryItemValue(QStringLiteral("login"), QUrl::FullyDecoded);
    const QString month = query.queryItemValue(QStringLiteral("mois"), QUrl::FullyDecoded);
    const bool known = !login.isEmpty() && !login.contains(QLatin1Char('/')) &&
                       QFile::exists(QStringLiteral(":/pages/subscriber/conso/liste-factures.pl/") + login +
                                     QStringLiteral(".html"));
    if (!known ||
        query.queryItemValue(QStringLiteral("pass"), QUrl::FullyDecoded) != QLatin1String("freebox"))
        return std::nullopt;
    QByteArray page = resource(QStringLiteral(":/pages/billing/facture.html"));
    const QString period = month.left(4) + QLatin1Char('/') + month.mid(4);
    page.replace("%PERIODE%", period.toHtmlEscaped().toLatin1());
    page.replace("%LOGIN%", login.toLatin1());
    return SimResponse{200, "text/html; charset=iso-8859-1", page};
}

} // namespace

// Resources of a static library are only linked in when something names them; this route runs
// before the shared subscriber pages, which serve most of ours.
static void loadPages()
{
    Q_INIT_RESOURCE(billing);
}

std::optional<SimResponse> billingRoute(const SimTarget& target)
{
    static const bool loaded = (loadPages(), true);
    Q_UNUSED(loaded);
    if (target.host == TAVLIN_SUBSCRIBER_HOST && target.path == "/conso/facture.pl")
        return invoiceDocument(target);
    return std::nullopt;
}
