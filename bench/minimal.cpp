// The smallest program that shows what Tavlin's main window shows at start: a frameless
// 338x273 dialog whose background is a picture. With "--label" it also draws one line of
// text, which tells how much of the difference is the font machinery alone.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog(nullptr, Qt::FramelessWindowHint);
    dialog.setWindowTitle(QStringLiteral("Minimal"));
    dialog.setFixedSize(338, 273);
    QPixmap background(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    QPalette pal = dialog.palette();
    pal.setBrush(QPalette::Window, QBrush(background));
    dialog.setPalette(pal);
    if (argc > 2 && QByteArray(argv[2]) == "--label") {
        auto* label = new QLabel(QStringLiteral("Nous sommes le 12 décembre 2026"), &dialog);
        label->setGeometry(50, 33, 232, 28);
    }
    dialog.show();
    return app.exec();
}
