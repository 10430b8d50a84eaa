#include "app/main_window.h"
#include "platform/memory_policy.h"
#include "platform/qt_platform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    setAllocationBounds();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setDesktopFileName(QStringLiteral("quillmark"));

    QtPlatform platform;
    MainWindow window(platform);
    window.show();
    return app.exec();
}
