#pragma once
// The skin: the catalogue of images (names, sizes, alpha flags) and the registry that draws them.

#include <QDir>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace skin {

struct Entry
{
    QString name;
    int width;
    int height;
    bool alpha;
};

// Every image the program needs, in the collection's order, plus bleu_7/rouge_7.
const QVector<Entry>& catalog();
const Entry* findEntry(const QString& name);

// Maps an image name to the function that draws it; drawn images are cached because
// buttons are cut out of the window backgrounds they sit on.
class Registry
{
public:
    using Draw = std::function<QImage(Registry&)>;
    void add(const QString& name, Draw draw);
    bool has(const QString& name) const { return m_draw.contains(name); }
    // The finished image: exact catalogue size, opaque (RGB32) or with alpha (ARGB32).
    const QImage& get(const QString& name);

private:
    QHash<QString, Draw> m_draw;
    QHash<QString, QImage> m_done;
};

// The scales every image is drawn at: "name.png", and "name@2x.png" for HiDPI screens.
constexpr int kScales[] = {1, 2};
// Every file of the collection, each image at each scale, in the .qrc's order.
QStringList collectionFiles();

// One registration function per window family (one source file each).
void registerMainWindow(Registry& r);  // main window, icons, tray menus
void registerLineWindows(Registry& r); // line characteristics, activation, network info, steps
void registerBillingMail(Registry& r); // invoices, mail manager and dialogs, notifier
void registerServices(Registry& r);    // telephony, parental control, rate test
void registerDialogs(Registry& r);     // about, alert, configuration
void registerRemote(Registry& r);      // television remote and its keys

void registerAll(Registry& r);

// The .qrc written beside a skin folder: <parent>/<folder name>.qrc.
QString qrcPathFor(const QDir& dir);
int runCheck(const QDir& dir); // check.cpp
// Size, bit depth and colour type (2 = RGB, 6 = RGBA) from a PNG file's own header.
bool pngHeader(const QString& path, int& w, int& h, int& depth, int& colourType);
int writePreviews(const QDir& skinDir, QDir outDir); // preview.cpp

// The program's icon for the desktop icon theme, one drawing per size (programicons.cpp).
const QVector<int>& programIconSizes();
QImage programIconAt(int size);
int writeProgramIcons(QDir dir); // tavlin-<size>.png for every size
int checkProgramIcons(const QDir& dir);

} // namespace skin
