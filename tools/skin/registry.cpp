/*
 * Draws each catalogue image on first request and caches it by name. get returns a cached image at
 * once; otherwise it runs the registered drawing, which may itself call get for the background a
 * button is cut from. It then checks the result against the catalogue size times scale(), sets the
 * pixel format from the entry's alpha flag and a fixed resolution, and stores the image.
 */
#include "skin.h"

#include "paintkit.h"

#include <QDebug>

namespace skin {

void Registry::add(const QString& name, Draw draw)
{
    Q_ASSERT_X(!m_draw.contains(name), "Registry::add", qPrintable(name));
    m_draw.insert(name, std::move(draw));
}

const QImage& Registry::get(const QString& name)
{
    auto done = m_done.constFind(name);
    if (done != m_done.constEnd())
        return *done;
    const Entry* entry = findEntry(name);
    auto draw = m_draw.constFind(name);
    if (!entry || draw == m_draw.constEnd()) {
        qFatal("tavlin-skin: no drawing for %s", qPrintable(name));
    }
    QImage img = (*draw)(*this);
    if (img.size() != QSize(entry->width, entry->height) * scale()) {
        qFatal("tavlin-skin: %s drawn at %dx%d instead of %dx%d", qPrintable(name), img.width(), img.height(),
               entry->width, entry->height);
    }
    img = img.convertToFormat(entry->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.setDotsPerMeterX(3780 *
                         scale()); // 96 dpi a point, fixed so that the files do not depend on the screen
    img.setDotsPerMeterY(3780 * scale());
    return *m_done.insert(name, img);
}

void registerAll(Registry& r)
{
    registerMainWindow(r);
    registerLineWindows(r);
    registerBillingMail(r);
    registerServices(r);
    registerDialogs(r);
    registerRemote(r);
}

} // namespace skin
