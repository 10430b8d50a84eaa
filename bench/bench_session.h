#pragma once

#include "app/main_window.h"
#include "bench_pages.h"
#include "bench_platform.h"

#include <QTemporaryDir>
#include <map>
#include <memory>

class EditorBox;

// One benchmark page written to disk, with what opening it must give.
struct PageFile
{
    const BenchPage *page = nullptr;
    QString path;
    qsizetype bytes = 0;
    qsizetype textLength = 0; // of the text in the box after opening
};

// The real main window on a scripted desktop, shown offscreen, and the page files it opens.
// The benchmarks run its commands the way the menu does and wait for the box to paint.
class BenchSession
{
public:
    // keepRecords: whether the window keeps recovery records (in home/state).
    explicit BenchSession(bool keepRecords = true);
    ~BenchSession();

    QTemporaryDir home;
    BenchPlatform platform;
    std::unique_ptr<MainWindow> window;

    // The file of page, written on first use.
    const PageFile &file(const BenchPage &page);
    EditorBox &box() const;
    void run(Command command) const { window->commands().run(command); }
    // Opens file through the Open command unless the slot already holds it unchanged; false
    // when the box does not hold the whole page afterwards.
    bool ensureLoaded(const PageFile &file);
    // Lets the window handle what the last command left pending, and makes sure the box has
    // painted its current state once: the moment the user sees the result.
    void settle();
    // How often the boxes have painted so far.
    int paintCount() const;

private:
    class PaintCounter;
    std::unique_ptr<PaintCounter> paints_;
    std::map<QString, PageFile> files_;
};
