#include "config/autostart.h"

#include "base/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The escapes every string value of a desktop entry takes, applied last when writing
// because readers undo them first.
QString escapeString(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString quoteArgument(const QString& argument)
{
    QString out(QLatin1Char('"'));
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

QByteArray entry(const QString& directory, const QString& program)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Tavlin\n"
                                        "Exec=%1 --autostart\n"
                                        "Path=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(desktopExecValue(program), escapeString(directory));
    return text.toUtf8();
}

} // namespace

QString desktopExecValue(const QString& program)
{
    QString quoted = quoteArgument(program);
    // Field codes are expanded inside quotes too, so a literal percent is always doubled.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return escapeString(quoted);
}

void upgradeAutoStartEntry()
{
    QFile in(autoStartFile());
    if (!in.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    bool changed = false;
    for (QByteArray& line : lines) {
        if (line.startsWith("Exec=") && !line.endsWith(" --autostart")) {
            line += " --autostart";
            changed = true;
        }
    }
    if (!changed)
        return;
    QSaveFile out(autoStartFile());
    if (out.open(QIODevice::WriteOnly)) {
        out.write(lines.join('\n'));
        out.commit();
    }
}

QString autoStartFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/autostart/tavlin.desktop");
}

void setAutoStart(bool enable)
{
    const QString file = autoStartFile();
    if (!enable) {
        QFile::remove(file);
        return;
    }
    // Like the value the program always stored: the directory current at the moment of saving,
    // not the executable's own location; installed, the working folder is wherever the desktop
    // started us, so the entry names the installed executable in its own folder.
    const bool installed = Installation::runsInstalled();
    const QString directory = installed ? Installation::programFolder() : QDir::currentPath();
    const QString program =
        installed ? Installation::programFile()
                  : QDir(directory).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(entry(directory, program));
    out.commit();
}
