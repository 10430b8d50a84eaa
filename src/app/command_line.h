#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for: files to open, or an answer printed at once (--help,
// --version, a mistake) after which the program ends without a window.
struct CommandLine
{
    QStringList files;             // absolute paths, in the order given
    std::optional<int> exitStatus; // set when the program ends at once
    QString output;                // for standard output
    QString errors;                // for standard error
};

// Reads the arguments, the program's name first, as `quillmark [OPTION]... [FILE]...`.
// Relative file names are taken from currentDirectory.
CommandLine ReadCommandLine(const QStringList &arguments, const QString &currentDirectory);

// The arguments as the program reads them before Qt has taken its own options out of them
// (-style NAME, -reverse, -platform NAME, ...): without those options and their values, so
// that --help, --version and a mistaken option are answered before the window system is
// reached. Arguments after "--" are all kept.
QStringList withoutQtOptions(const QStringList &arguments);
// How many of the arguments, the program's name first, come before "--": the ones Qt is given
// to take its options from, so that a file named like one of them stays a file.
int argumentsForQt(const QStringList &arguments);

// The arguments of main() as text, the way the system's locale spells file names.
QStringList argumentList(int argc, char *argv[]);
// Prints the answer of a command line that ends the program, and gives its exit status.
int printAnswer(const CommandLine &line);
