// tavlin-skin --check: every image of the collection exists with its exact size and alpha flag
// (read from the PNG header itself), alpha images have real transparency, the folder holds
// nothing else, the .qrc lists exactly the collection, and the seams that the program relies
// on match pixel for pixel.

#include "skin.h"

#include "paintkit.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

namespace skin {

// Reads the PNG signature and IHDR: size, bit depth and colour type (2 = RGB, 6 = RGBA).
bool pngHeader(const QString& path, int& w, int& h, int& depth, int& colourType)
{
    // Returns false for an unreadable file, a file too short or without the PNG signature, or one
    // whose first chunk is not IHDR.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // 29 bytes cover the 8-byte signature, the first chunk's 4-byte length and 4-byte type, and
    // the 13 bytes of IHDR data.
    const QByteArray head = f.read(29);
    if (head.size() < 29 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return false;
    // Reads a big-endian 32-bit value. For example, the bytes 00 00 01 B1 at offset 16 give a
    // width of 433.
    auto u32 = [&](int at) {
        return (uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8) |
               uchar(head[at + 3]);
    };
    w = int(u32(16));
    h = int(u32(20));
    depth = uchar(head[24]);
    colourType = uchar(head[25]);
    return true;
}

namespace {

// Each failure is printed at once and counted. runCheck's exit status depends only on the count.
struct Report
{
    int problems = 0;
    void fail(const QString& what)
    {
        ++problems;
        std::printf("FAIL %s\n", qPrintable(what));
    }
};

// The expected size is the catalog size times the scale: factures_fond.png at a scale of 2 must be
// 866 by 1200.
void checkImage(const QDir& dir, const Entry& e, int scale, Report& r)
{
    const QString name = scaledName(e.name, scale);
    const QString path = dir.filePath(name);
    int w = 0, h = 0, depth = 0, type = 0;
    // Returning the void result of fail ends this image's checks, because a missing file has
    // nothing left to test.
    if (!pngHeader(path, w, h, depth, type))
        return r.fail(name + QStringLiteral(": missing or not a PNG"));
    if (w != e.width * scale || h != e.height * scale)
        r.fail(QStringLiteral("%1: %2x%3, expected %4x%5")
                   .arg(name)
                   .arg(w)
                   .arg(h)
                   .arg(e.width * scale)
                   .arg(e.height * scale));
    // Only 8-bit RGBA passes for alpha images and only 8-bit RGB for the others, so palette, grey
    // or 16-bit files fail even when they look the same.
    if (depth != 8 || type != (e.alpha ? 6 : 2))
        r.fail(QStringLiteral("%1: colour type %2 depth %3, expected %4")
                   .arg(name)
                   .arg(type)
                   .arg(depth)
                   .arg(e.alpha ? "RGBA" : "RGB"));
    const QImage img(path);
    if (img.isNull())
        return r.fail(name + QStringLiteral(": does not load"));
    // Real transparency means at least one fully clear pixel and one fully opaque one, so an image
    // with only partial alpha fails.
    if (e.alpha) {
        bool clear = false, solid = false;
        const QImage a = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const int alpha = qAlpha(a.pixel(x, y));
                clear = clear || alpha == 0;
                solid = solid || alpha == 255;
            }
        }
        if (!clear || !solid)
            r.fail(name + QStringLiteral(": alpha image without real transparency"));
    }
}

void checkQrc(const QDir& dir, Report& r)
{
    QFile f(qrcPathFor(dir));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return r.fail(QStringLiteral("no ") + f.fileName());
    const QString text = QString::fromUtf8(f.readAll());
    if (!text.contains(QLatin1String("<qresource prefix=\"/skin\">")))
        r.fail(QStringLiteral(".qrc: prefix is not /skin"));
    static const QRegularExpression file(QStringLiteral("<file alias=\"([^\"]+)\">([^<]+)</file>"));
    QStringList listed;
    for (auto it = file.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        listed << m.captured(1);
        // Every alias must point to a file of the same name inside the checked folder, named by
        // that folder's own name.
        if (m.captured(2) != dir.dirName() + QLatin1Char('/') + m.captured(1))
            r.fail(QStringLiteral(".qrc: %1 points to %2").arg(m.captured(1), m.captured(2)));
    }
    // QStringList equality compares in order, so the right files listed in another order also
    // fail.
    if (listed != collectionFiles())
        r.fail(QStringLiteral(".qrc: lists %1 files, not exactly the collection").arg(listed.size()));
}

// The places where one image must match another pixel for pixel.
void checkSeams(const QDir& dir, int s, Report& r)
{
    auto load = [&](const char* name) {
        return QImage(dir.filePath(scaledName(QLatin1String(name), s)))
            .convertToFormat(QImage::Format_ARGB32);
    };
    // Each tab's strip is cut from the three pages where that tab is not the active one, and all
    // three cuts must match; the active page is skipped.
    const char* pages[] = {"configuration_main.png", "configuration_connection.png",
                           "configuration_options.png", "configuration_proxy.png"};
    const QRect tabs[] = {{15, 24, 90, 22}, {108, 24, 90, 22}, {201, 24, 90, 22}, {294, 24, 90, 22}};
    for (int tab = 0; tab < 4; ++tab) {
        QImage inactive;
        for (int page = 0; page < 4; ++page) {
            if (page == tab)
                continue;
            // The tab rectangles are in unscaled pixels, so both the corner and the size are
            // multiplied by the scale before cutting.
            const QImage piece = load(pages[page]).copy(QRect(tabs[tab].topLeft() * s, tabs[tab].size() * s));
            if (inactive.isNull())
                inactive = piece;
            else if (piece != inactive)
                r.fail(QStringLiteral("inactive tab %1 differs in %2").arg(tab).arg(pages[page]));
        }
    }
    const QImage carac = load("caracfond.png"); // the narrow frame moves two buttons
    const auto spot = [&](int x, int y, int w, int h) { return carac.copy(x * s, y * s, w * s, h * s); };
    // Both pairs of spots lie 408 pixels apart horizontally: 768 against 360, and 538 against 130.
    if (spot(768, 5, 11, 11) != spot(360, 5, 11, 11))
        r.fail(QStringLiteral("caracfond: close button spots differ"));
    if (spot(538, 434, 240, 22) != spot(130, 434, 240, 22))
        r.fail(QStringLiteral("caracfond: copy button spots differ"));
}

} // namespace

// The set of expected names is built while each image is checked, so the folder scan below can
// report any other file.
int runCheck(const QDir& dir)
{
    Report r;
    QSet<QString> names;
    for (int scale : kScales)
        for (const Entry& e : catalog()) {
            names.insert(scaledName(e.name, scale));
            checkImage(dir, e, scale, r);
        }
    // QDir::Files lists only files, so subfolders are never reported as unexpected.
    for (const QString& f : dir.entryList(QDir::Files)) {
        if (!names.contains(f))
            r.fail(QStringLiteral("unexpected file ") + f);
    }
    checkQrc(dir, r);
    for (int scale : kScales)
        checkSeams(dir, scale, r);
    // The count is of distinct file names across all scales, not of problems.
    const int total = int(names.size());
    std::printf("skin check: %d images, %s\n", total,
                r.problems ? qPrintable(QString::number(r.problems) + QStringLiteral(" problem(s)"))
                           : "all exact (size, alpha, .qrc, seams)");
    return r.problems ? 1 : 0;
}

} // namespace skin
