#pragma once

#include <QBasicTimer>

class QObject;

// The caret's blinking while the box has the keyboard. Its timer's events go to the receiver
// given, which hands them back through toggle().
class CaretBlink
{
public:
    explicit CaretBlink(QObject &receiver) : receiver_(receiver) {}

    // Whether the caret is drawn now.
    bool shown() const { return on_ && hasKeyboard_; }
    // The caret on, and blinking from now on while the box has the keyboard.
    void restart();
    // Keys arrived: the box has the keyboard even without the focus.
    void takeKeyboard();
    void focusIn();
    void focusOut();
    // Whether timerId is the blink's; the caret turned on or off then.
    bool toggle(int timerId);

private:
    QObject &receiver_;
    QBasicTimer timer_;
    bool on_ = true;
    // Whether keys come to the box: it has the focus, or keys arrived since it lost it.
    bool hasKeyboard_ = false;
};
