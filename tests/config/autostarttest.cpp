/*
 * Tests the autostart option of the configuration dialog and the desktop entry it writes. Checking
 * the box and saving creates the file under XDG_CONFIG_HOME/autostart, and unchecking removes it.
 * An upgrade step must add --autostart to an entry that lacks it and leave any other entry alone.
 * The entry's Exec and Path must survive awkward working directories. A small reader in the
 * anonymous namespace checks the file the way a launcher would: value() finds the raw line,
 * unescapeString() undoes string escapes, and execArguments() splits the result by Exec quoting
 * rules and passes each argument to expandFieldCodes().
 */
#include "tst_config.h"

#include "base/settings.h"
#include "config/autostart.h"
#include "config/configurationformimpl.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// A desktop entry value as a launcher reads it: string escapes first, then the Exec quoting
// rules, then the "%%" field code. Returns no arguments for anything malformed.
namespace DesktopEntry {

// A backslash followed by s, n, t or r becomes a space, newline, tab or carriage return. Before
// any other character, the backslash is dropped and that character is kept, so "a\\\\b" gives
// "a\\b". A backslash that is the last character is kept as it is, and "a\\sb" gives "a b".
QString unescapeString(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // The pre-increment consumes the escaped character, so the loop's own increment moves past
        // it.
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            out += next;
        }
    }
    return out;
}

// Only "%%" is accepted, and it becomes "%". Any other percent sign, including one at the end,
// makes the whole argument invalid, so "100%%" gives "100%" while "%f" or "a%" gives nullopt.
std::optional<QString> expandFieldCodes(const QString& argument)
{
    QString out;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] != QLatin1Char('%')) {
            out += argument[i];
            continue;
        }
        if (i + 1 == argument.size() || argument[i + 1] != QLatin1Char('%'))
            return std::nullopt;
        out += QLatin1Char('%');
        ++i;
    }
    return out;
}

// String escapes are undone first, and the text is then split on spaces outside double quotes. An
// empty list means refusal, which covers an unterminated quote, a forbidden character inside
// quotes and a bad field code. It is also what an empty Exec gives. For example, '/a "b c"' gives
// {"/a", "b c"}.
QStringList execArguments(const QString& value)
{
    const QString exec = unescapeString(value);
    // Inside quotes, a backslash may escape only these four characters: double quote, backtick,
    // dollar and backslash.
    const QString escapable = QStringLiteral("\"`$\\");
    QStringList args;
    QString current;
    bool quoted = false;
    // The started flag marks that an argument has begun, so '""' still yields one empty argument
    // while a run of spaces yields none.
    bool started = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // An escaped character is added literally, and the extra increment skips the
            // backslash's partner.
            if (c == QLatin1Char('\\') && i + 1 < exec.size() && escapable.contains(exec[i + 1]))
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                     c == QLatin1Char('$'))
                return {};
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            // A quote may open in the middle of a word, and the text joins the current argument,
            // so 'a"b c"' gives "ab c".
            quoted = started = true;
        } else if (c == QLatin1Char(' ')) {
            // Only a plain space separates arguments here; a space inside quotes was already added
            // to the argument above.
            if (started)
                args << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    // A quote that is still open at the end refuses the whole value.
    if (quoted)
        return {};
    if (started)
        args << current;
    // Field codes are expanded only after splitting, so "%%" inside quotes is handled too. One bad
    // argument empties the entire result.
    QStringList expanded;
    for (const QString& arg : args) {
        const std::optional<QString> e = expandFieldCodes(arg);
        if (!e)
            return {};
        expanded << *e;
    }
    return expanded;
}

// The raw value of `key` in the [Desktop Entry] group; null when absent.
QString value(const QByteArray& file, const QString& key)
{
    // Every line of the file is scanned, whatever its group, and the text after "key=" on the
    // first match is returned untrimmed.
    const QStringList lines = QString::fromUtf8(file).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

} // namespace DesktopEntry

} // namespace

// Saving closes the dialog. Each round waits for m_dialog to become null before reopening, so the
// second openDialog gets a new dialog that loads the saved state.
void ConfigTest::autoStartFollowsBox()
{
    storeAccount(QStringLiteral("demo"), QStringLiteral("freebox"));
    ConfigurationFormImpl* dialog = openDialog();
    ui<QCheckBox>(dialog->optionsPage(), "mpAutoStartChkBox")->setChecked(true);
    dialog->saveSettings();
    QVERIFY(QFile::exists(autoStartFile()));
    // The entry must lie in the autostart folder of the test's own XDG config home.
    QVERIFY(autoStartFile().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/"));
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);

    dialog = openDialog();
    QVERIFY(ui<QCheckBox>(dialog->optionsPage(), "mpAutoStartChkBox")->isChecked());
    ui<QCheckBox>(dialog->optionsPage(), "mpAutoStartChkBox")->setChecked(false);
    dialog->saveSettings();
    QVERIFY(!QFile::exists(autoStartFile()));
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);
    QSettings settings;
    // The autostart choice must leave no Run key in the settings, and both spellings are checked,
    // with and without the leading slash.
    QVERIFY(!settings.contains(QStringLiteral("Microsoft/Windows/CurrentVersion/Run/Tavlin")));
    QVERIFY(!settings.contains(QStringLiteral("/Microsoft/Windows/CurrentVersion/Run/Tavlin")));
}

// An entry of an earlier version names no argument: its logon start would show the window.
void ConfigTest::autoStartEntryUpgraded_data()
{
    // The rows show that an entry lacking the argument gets " --autostart" added after the quoted
    // program, an entry that already has it stays byte for byte the same, and no entry stays no
    // entry.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Tavlin\n";
    const QByteArray tail = "\nPath=/home/jean/mes programmes\nTerminal=false\n";
    QTest::newRow("earlier entry") << head + "Exec=\"/home/jean/mes programmes/tavlin\"" + tail
                                   << head + "Exec=\"/home/jean/mes programmes/tavlin\" --autostart" + tail;
    QTest::newRow("current entry") << head + "Exec=\"/usr/bin/tavlin\" --autostart" + tail
                                   << head + "Exec=\"/usr/bin/tavlin\" --autostart" + tail;
    QTest::newRow("no entry") << QByteArray() << QByteArray();
}

void ConfigTest::autoStartEntryUpgraded()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // Any leftover entry is removed so that the "no entry" row really starts without a file.
    QFile::remove(autoStartFile());
    if (!before.isEmpty()) {
        // The autostart folder may not exist yet in a fresh config home.
        QVERIFY(QDir().mkpath(QFileInfo(autoStartFile()).absolutePath()));
        QFile file(autoStartFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file closes when this block ends, before the upgrade reads it.
        file.write(before);
    }
    upgradeAutoStartEntry();
    QFile file(autoStartFile());
    // The file must exist exactly when an expected content is given.
    QCOMPARE(file.exists(), !after.isEmpty());
    // Opening fails when the file is absent, so the content is compared only when it exists.
    if (file.open(QIODevice::ReadOnly))
        QCOMPARE(file.readAll(), after);
    QFile::remove(autoStartFile());
}

void ConfigTest::autoStartEntry_data()
{
    QTest::addColumn<QString>("directory");
    // Each directory name carries characters that matter to string escapes, Exec quoting, field
    // codes or a shell, or non-ASCII letters.
    QTest::newRow("space") << "mes programmes";
    QTest::newRow("double quote") << "le \"bon\" dossier";
    QTest::newRow("dollar") << "$HOME";
    QTest::newRow("percent") << "100% %f %%";
    QTest::newRow("backslash") << "a\\b\\\\c";
    QTest::newRow("backtick") << "`id`";
    QTest::newRow("apostrophe and accents") << "l'été";
    QTest::newRow("everything") << "\"$`\\% ;&|*";
}

void ConfigTest::autoStartEntry()
{
    QFETCH(QString, directory);
    QTemporaryDir base;
    // The directory lives under a QTemporaryDir and is deleted with it when the test ends.
    const QString dir = base.path() + QLatin1Char('/') + directory;
    QVERIFY(QDir().mkpath(dir));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir));
    // cwd is read back from the process rather than taken from dir, so it is the form setAutoStart
    // itself sees.
    const QString cwd = QDir::currentPath();
    setAutoStart(true);
    // The previous working directory is restored at once, before any check can fail and leave the
    // process inside the temporary folder.
    QVERIFY(QDir::setCurrent(previous));

    QFile file(autoStartFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    // The expected program is cwd joined with the running executable's file name.
    const QString program =
        cwd + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Exec must parse to exactly the program and --autostart.
    QCOMPARE(DesktopEntry::execArguments(DesktopEntry::value(contents, QStringLiteral("Exec"))),
             (QStringList{program, QStringLiteral("--autostart")}));
    // Path is not an Exec value, so only string escapes apply to it.
    QCOMPARE(DesktopEntry::unescapeString(DesktopEntry::value(contents, QStringLiteral("Path"))), cwd);
    QCOMPARE(DesktopEntry::value(contents, QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(DesktopEntry::value(contents, QStringLiteral("Name")), QStringLiteral("Tavlin"));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // QSKIP ends the test here, so setAutoStart(false) below is not reached; init removes the file
    // before the next test.
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, {autoStartFile()});
    QVERIFY(process.waitForFinished(30000));
    const QByteArray output = process.readAll();
    // Channels are merged, so a message written on stderr that mentions "error" also fails the
    // test even when the exit code is zero.
    QVERIFY2(process.exitCode() == 0 && !output.contains("error"), output.constData());

    setAutoStart(false);
    QVERIFY(!QFile::exists(autoStartFile()));
}

void ConfigTest::execParserRejectsMalformed_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("plain") << "\"/a b/c\"" << QStringList{"/a b/c"};
    QTest::newRow("unescaped dollar") << "\"/a$b\"" << QStringList{};
    QTest::newRow("lone percent") << "\"/a%b\"" << QStringList{};
    QTest::newRow("unterminated") << "\"/a" << QStringList{};
    QTest::newRow("two arguments") << "/a \"b c\"" << QStringList{"/a", "b c"};
}

// The parser is what the entry is checked against; it must refuse what launchers refuse.
void ConfigTest::execParserRejectsMalformed()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, arguments);
    // An empty expected list stands for a value the parser must refuse.
    QCOMPARE(DesktopEntry::execArguments(exec), arguments);
}
