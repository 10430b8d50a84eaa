#include "editor/caret_blink.h"

#include <QGuiApplication>
#include <QStyleHints>

void CaretBlink::restart()
{
    on_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasKeyboard_ && flash > 0)
        timer_.start(flash / 2, &receiver_);
    else
        timer_.stop();
}

void CaretBlink::takeKeyboard()
{
    // Keys can arrive while the window was never activated (no window manager gives it the
    // focus): the box has the keyboard then all the same, and shows its caret.
    if (hasKeyboard_)
        return;
    hasKeyboard_ = true;
    restart();
}

void CaretBlink::focusIn()
{
    hasKeyboard_ = true;
    restart();
}

void CaretBlink::focusOut()
{
    hasKeyboard_ = false;
    timer_.stop();
}

bool CaretBlink::toggle(int timerId)
{
    if (timerId != timer_.timerId())
        return false;
    on_ = !on_;
    return true;
}
