#include "news/newstext.h"

QString newsLabelText(const QByteArray& body)
{
    QString text = QString::fromLatin1(body);
    text.replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    return text;
}
