#include "widgets/skin.h"

#include <QTextDocument>
#include <QUrl>

static void initSkinResource()
{
    Q_INIT_RESOURCE(skin);
}

namespace Skin {

void registerCollection()
{
    static const bool done = (initSkinResource(), true);
    Q_UNUSED(done);
}

QPixmap pixmap(const QString& name)
{
    registerCollection();
    // A name must not be able to reach outside the collection's folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QPixmap();
    return QPixmap(QStringLiteral(":/skin/") + name);
}

void resolveImagesIn(QTextDocument* document)
{
    registerCollection();
    document->setResourceProvider([](const QUrl& url) -> QVariant {
        const QPixmap picture = pixmap(url.toString());
        return picture.isNull() ? QVariant() : QVariant(picture.toImage());
    });
}

} // namespace Skin
