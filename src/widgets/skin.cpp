/*
 * Loads skin pictures from the two resource bundles built into the program, one for each scale.
 * Every lookup first makes sure both bundles are registered. It then builds a path under ":/skin/"
 * and, for scale 2, puts "@2x" before the extension. The one-argument form prefers the sharp
 * picture on scaled screens and falls back to scale 1.
 */
#include "widgets/skin.h"

#include <QGuiApplication>
#include <QIcon>
#include <QTextDocument>
#include <QUrl>

static void initSkinResource()
{
    Q_INIT_RESOURCE(skin1x);
    Q_INIT_RESOURCE(skin2x);
}

namespace Skin {

void registerCollection()
{
    // The static's initializer runs once, so later calls only test a flag.
    static const bool done = (initSkinResource(), true);
    Q_UNUSED(done);
}

QPixmap pixmap(const QString& name, int scale)
{
    registerCollection();
    // A name must not be able to reach outside the collection's folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QPixmap();
    if (scale == 1)
        return QPixmap(QStringLiteral(":/skin/") + name);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QPixmap();
    QPixmap scaled(QStringLiteral(":/skin/") + name.left(dot) + QStringLiteral("@%1x").arg(scale) +
                   name.mid(dot));
    scaled.setDevicePixelRatio(scale);
    return scaled;
}

QPixmap pixmap(const QString& name)
{
    // The highest ratio of the screens: a window moved to the sharper screen stays sharp.
    if (qApp && qApp->devicePixelRatio() > 1.0) {
        const QPixmap sharp = pixmap(name, 2);
        if (!sharp.isNull())
            return sharp;
    }
    return pixmap(name, 1);
}

QIcon icon(const QString& name)
{
    QIcon both;
    // Each scale that exists is added; a name with neither scale gives an empty icon.
    for (int scale : {1, 2})
        if (const QPixmap picture = pixmap(name, scale); !picture.isNull())
            both.addPixmap(picture);
    return both;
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
