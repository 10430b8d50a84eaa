#include "app/command_line.h"
#include "app/main_window.h"
#include "app/start_files.h"
#ifdef QUILLMARK_BENCH_PROGRAM
#include "editor/editor_box.h"
#include "editor/html_display.h"
#endif
#include "help/help_windows.h"
#include "platform/memory_policy.h"
#include "platform/qt_platform.h"

#include <QApplication>
#include <QDir>
#include <csignal>

int main(int argc, char *argv[])
{
    setAllocationBounds();
    // Under a file-size limit a write past it fails with EFBIG, which a save reports, instead
    // of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Read before the window system is reached, so --help, --version and a mistake are
    // answered without one; Qt's own options are left for Qt.
    const QStringList arguments = argumentList(argc, argv);
    const CommandLine early = ReadCommandLine(withoutQtOptions(arguments), QDir::currentPath());
    if (early.exitStatus)
        return printAnswer(early);

    // Qt takes its own options first, as every Qt program lets it, but none after "--". It
    // moves what it leaves to the front of argv and cuts it there, so the arguments after
    // "--" are taken from the list read before.
    int qtArgc = argumentsForQt(arguments);
    QApplication app(qtArgc, argv);
    const CommandLine line = ReadCommandLine(
        argumentList(qtArgc, argv) + arguments.mid(argumentsForQt(arguments)), QDir::currentPath());
    if (line.exitStatus)
        return printAnswer(line);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quillmark"));

    HelpWindows help;
    QtPlatform platform(&help);
    MainWindow window(platform);
#ifdef QUILLMARK_BENCH_PROGRAM
    // The benchmarks' build of the program alone: the same program without the colouring, to
    // compare with.
    if (qEnvironmentVariableIsSet("QUILLMARK_BENCH_NO_COLOURING")) {
        for (int number = 1; number <= 3; ++number)
            setHtmlDisplay(*window.editor(number), false);
    }
#endif
    window.show();
    OpenStartFiles(window, line.files);
    return app.exec();
}
