#pragma once

#include <QPixmap>
#include <QString>

class QIcon;
class QTextDocument;

// The image collection: every picture of every window, built into the program.
namespace Skin {

// Makes the collection reachable (resource registration); called once at start.
void registerCollection();

// Looks a picture up by its exact file name ("main_fond.png"); an unknown name gives a
// null pixmap, silently, and the widget then shows no picture. On a screen scaled by 2 or more
// the picture drawn at twice the size ("main_fond@2x.png") comes instead, with a device pixel
// ratio of 2: its size in device-independent pixels is the same.
QPixmap pixmap(const QString& name);
// The picture at a given scale (1 or 2), whatever the screens; null when not drawn at it.
QPixmap pixmap(const QString& name, int scale);
// Both scales in one icon, for the window and tray icons.
QIcon icon(const QString& name);

// Lets rich text refer to collection pictures by bare name (<img src="bleu_3.png">).
void resolveImagesIn(QTextDocument* document);

} // namespace Skin
