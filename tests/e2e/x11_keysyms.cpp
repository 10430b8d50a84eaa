// Gives every letter of a text beyond ASCII a key of its own in the X server's keyboard map,
// before xdotool types it. Without this xdotool maps such a letter to a spare key for the one
// key press and maps it back at once: a program that looks the key up a moment later, as a
// busy one does, finds nothing there and the letter is lost. And a key with only a capital on
// it reads as the small letter. Each spare key here carries two letters, one without Shift and
// one with it, as xdotool then presses them.
#include <X11/Xlib.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The code points of UTF-8 text; a malformed byte is skipped.
std::vector<unsigned> codePoints(const std::string &text)
{
    std::vector<unsigned> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c >> 5 == 6 ? 2 : c >> 4 == 14 ? 3 : c >> 3 == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        unsigned point = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11_keysyms TEXT\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_keysyms: no display\n");
        return 1;
    }
    int low = 0, high = 0, perKey = 0;
    XDisplayKeycodes(display, &low, &high);
    KeySym *map = XGetKeyboardMapping(display, KeyCode(low), high - low + 1, &perKey);
    std::set<KeySym> present;
    std::vector<int> spare;
    for (int code = low; code <= high; ++code) {
        bool empty = true;
        for (int column = 0; column < perKey; ++column) {
            const KeySym sym = map[(code - low) * perKey + column];
            if (sym != NoSymbol) {
                present.insert(sym);
                empty = false;
            }
        }
        if (empty)
            spare.push_back(code);
    }
    XFree(map);
    std::set<KeySym> wanted;
    for (const unsigned point : codePoints(argv[1])) {
        if (point < 0x80)
            continue;
        // Latin-1 letters have keysyms of their own value; all others are Unicode keysyms.
        const KeySym sym = point >= 0xA0 && point <= 0xFF ? point : 0x01000000 | point;
        if (!present.count(sym))
            wanted.insert(sym);
    }
    if (wanted.size() > 2 * spare.size()) {
        std::fprintf(stderr, "x11_keysyms: %zu letters, %zu spare keys\n", wanted.size(),
                     spare.size());
        XCloseDisplay(display);
        return 1;
    }
    const std::vector<KeySym> letters(wanted.begin(), wanted.end());
    for (std::size_t i = 0; i < letters.size(); i += 2) {
        KeySym two[2] = {letters[i], i + 1 < letters.size() ? letters[i + 1] : letters[i]};
        XChangeKeyboardMapping(display, spare[i / 2], 2, two, 1);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
