/*
 * Turns the arguments of main() into a list of files to open or into an answer that ends the
 * program. argumentList decodes them, withoutQtOptions drops what Qt would take, and
 * ReadCommandLine parses the rest; when that sets exitStatus, printAnswer writes the texts and
 * returns the status. argumentsForQt finds the "--" up to which options are Qt's, and
 * withoutQtOptions relies on it so that both draw the line at the same place.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

namespace {

// Exit status of a command line the program cannot follow, as GNU programs use it.
constexpr int UsageError = 2;

// Written by hand and not built from the parser, so a change to the options in ReadCommandLine has
// to be made here too.
const QString HelpText = QStringLiteral(
    "Usage: quillmark [OPTION]... [FILE]...\n"
    "Write web pages by hand in HTML. Each FILE is opened as File, Open opens it: the\n"
    "first three in the tabs First, Second and Third.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -v, --version  output version information and exit\n"
    "  --             take every argument after it as a file name\n"
    "\n"
    "Qt's own options, such as -style NAME, -reverse and -platform NAME, are taken\n"
    "as every Qt program takes them.\n"
    "\n"
    "The settings are kept in ~/.config/quillmark/quillmrk.ini.\n");

// The absolute path of a file named on the command line, without "." and doubled separators.
// A path with ".." is left as it is: through a linked folder, "a/link/.." is not "a".
QString absolutePath(const QDir &current, const QString &name)
{
    // With the current directory /w, "./x//p.htm" becomes "/w/./x//p.htm" here and "/w/x/p.htm"
    // after cleanPath.
    const QString path = current.absoluteFilePath(name);
    // Whole path parts are compared, so a name such as "a..b" does not count as "..".
    if (path.split(u'/').contains(QStringLiteral("..")))
        return path;
    return QDir::cleanPath(path);
}

// The options QApplication takes out of the arguments in Qt 6 (X11's among them): those that
// take the next argument as their value, and those that stand alone. Each may be spelt with
// one dash or two.
const QStringList QtOptionsWithValue = {QStringLiteral("platform"),
                                        QStringLiteral("platformpluginpath"),
                                        QStringLiteral("platformtheme"),
                                        QStringLiteral("plugin"),
                                        QStringLiteral("qwindowgeometry"),
                                        QStringLiteral("qwindowicon"),
                                        QStringLiteral("qwindowtitle"),
                                        QStringLiteral("session"),
                                        QStringLiteral("style"),
                                        QStringLiteral("stylesheet"),
                                        QStringLiteral("display"),
                                        QStringLiteral("geometry"),
                                        QStringLiteral("title"),
                                        QStringLiteral("name"),
                                        QStringLiteral("icon"),
                                        QStringLiteral("visual")};
const QStringList QtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                             QStringLiteral("testability"), QStringLiteral("nograb"),
                             QStringLiteral("dograb")};
// Those that may also be given as -name=value.
const QStringList QtOptionsWithEquals = {QStringLiteral("style"), QStringLiteral("stylesheet"),
                                         QStringLiteral("qmljsdebugger")};

// Also used below as the prefix of an option spelt with two dashes.
const QString EndOfOptions = QStringLiteral("--");

} // namespace

QStringList withoutQtOptions(const QStringList &arguments)
{
    QStringList kept;
    // An index into the full list, as i is, so the two can be compared while arguments are being
    // dropped.
    const int qtEnd = argumentsForQt(arguments);
    for (int i = 0; i < int(arguments.size()); ++i) {
        const QString &argument = arguments[i];
        // The program's name, words without a dash, and everything from "--" on pass through. "--"
        // itself is kept because the parser still needs it to tell files from options.
        if (i == 0 || i >= qtEnd || !argument.startsWith(u'-')) {
            kept << argument;
            continue;
        }
        const QString name = argument.mid(argument.startsWith(EndOfOptions) ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        // "-style=x" is dropped, since "style" stands before the sign. "-platform=x" is kept, as
        // platform is not in that list, and the parser then reports it as a mistake.
        if (equals > 0 && QtOptionsWithEquals.contains(name.left(equals)))
            continue;
        if (QtFlags.contains(name))
            continue;
        // As in Qt, an option whose value is missing is not Qt's.
        if (QtOptionsWithValue.contains(name) && i + 1 < qtEnd) {
            // Skips the value as well, even one that starts with a dash. In "quillmark -style x --
            // -reverse" qtEnd is 3, so "-style" and "x" go and "quillmark -- -reverse" is left. In
            // "quillmark -style -- x" qtEnd is 2, no value comes before it, and "-style" stays.
            ++i;
            continue;
        }
        kept << argument;
    }
    return kept;
}

int argumentsForQt(const QStringList &arguments)
{
    // The search starts at 1 so that the program's name is never taken for the marker. Without a
    // marker all the arguments count.
    const qsizetype end = arguments.indexOf(EndOfOptions, 1);
    return int(end < 0 ? arguments.size() : end);
}

// A mistake outranks --help, and --help outranks --version; files are collected only when none of
// the three ends the program.
CommandLine ReadCommandLine(const QStringList &arguments, const QString &currentDirectory)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("display this help and exit"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("output version information and exit"));
    parser.addOption(help);
    parser.addOption(version);

    CommandLine line;
    // parse() reports a mistake through its result, where process() would print a message and end
    // the program itself.
    if (!parser.parse(arguments)) {
        QString error = parser.errorText();
        // The message follows "quillmark: ", so it goes on in lower case; an empty text has no
        // first character to change.
        if (!error.isEmpty())
            error[0] = error[0].toLower();
        line.errors = QStringLiteral("quillmark: ") + error +
                      QStringLiteral("\nTry 'quillmark --help' for more information.\n");
        line.exitStatus = UsageError;
        return line;
    }
    if (parser.isSet(help)) {
        line.output = HelpText;
        line.exitStatus = 0;
        return line;
    }
    if (parser.isSet(version)) {
        // QUILLMARK_VERSION must be a string literal, because it is joined to its neighbours at
        // compile time.
        line.output = QStringLiteral("quillmark " QUILLMARK_VERSION "\n");
        line.exitStatus = 0;
        return line;
    }
    const QDir current(currentDirectory);
    // Whether a file exists is not checked here, and a name given twice is listed twice.
    for (const QString &name : parser.positionalArguments())
        line.files << absolutePath(current, name);
    return line;
}

QStringList argumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int printAnswer(const CommandLine &line)
{
    // An empty text writes nothing, so output and errors can both be sent without asking which is
    // set.
    std::fputs(line.output.toLocal8Bit().constData(), stdout);
    std::fputs(line.errors.toLocal8Bit().constData(), stderr);
    // A line without an exit status, one that only names files, gives 0.
    return line.exitStatus.value_or(0);
}
