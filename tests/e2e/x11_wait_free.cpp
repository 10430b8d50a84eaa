// Waits until no window holds a grab of the keyboard or the pointer, as a popup does while it is
// open: keys sent meanwhile would go to the popup, also while it is on its way out. Tries a grab
// of its own every 10 ms and lets go at once; gives up after the given milliseconds.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    const long timeoutMs = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 5000;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_wait_free: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    for (long waited = 0; waited <= timeoutMs; waited += 10) {
        const int keyboard =
            XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (keyboard == GrabSuccess)
            XUngrabKeyboard(display, CurrentTime);
        const int pointer = XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync,
                                         None, None, CurrentTime);
        if (pointer == GrabSuccess)
            XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        if (keyboard == GrabSuccess && pointer == GrabSuccess) {
            XCloseDisplay(display);
            return 0;
        }
        usleep(10000);
    }
    XCloseDisplay(display);
    std::fprintf(stderr, "x11_wait_free: the keyboard or the pointer stays grabbed\n");
    return 1;
}
