#include "app/main_window.h"
#include "platform/memory_policy.h"
#include "platform/qt_platform.h"

#include <QApplication>
#include <csignal>

int main(int argc, char *argv[])
{
    setAllocationBounds();
    // Under a file-size limit a write past it fails with EFBIG, which a save reports, instead
    // of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setDesktopFileName(QStringLiteral("quillmark"));

    QtPlatform platform;
    MainWindow window(platform);
    window.show();
    return app.exec();
}
