#pragma once

#include <QPixmap>
#include <QString>

class QTextDocument;

// The image collection: every picture of every window, built into the program.
namespace Skin {

// Makes the collection reachable (resource registration); called once at start.
void registerCollection();

// Looks a picture up by its exact file name ("main_fond.png"); an unknown name gives a
// null pixmap, silently, and the widget then shows no picture.
QPixmap pixmap(const QString& name);

// Lets rich text refer to collection pictures by bare name (<img src="bleu_3.png">).
void resolveImagesIn(QTextDocument* document);

} // namespace Skin
