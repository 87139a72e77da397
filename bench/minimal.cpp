// The smallest program that shows what Tavlin's main window shows at start: a frameless
// 338x273 dialog whose background is a picture.
#include <QApplication>
#include <QDialog>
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
    dialog.show();
    return app.exec();
}
