#pragma once

#include <QByteArray>
#include <QString>

// A news file as its label shows it: Latin-1 text whose line feeds become "<BR>" (carriage
// returns stay), so each line shows on its own line and markup renders.
QString newsLabelText(const QByteArray& body);
