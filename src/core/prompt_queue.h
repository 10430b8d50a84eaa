#pragma once

#include <QObject>
#include <deque>
#include <functional>

class QTimer;

// Questions and notices that come from no command (a file changed on disk, a recovery record
// that failed): each is shown on its own, once no modal dialog, message box or menu is open,
// and never two at a time.
class PromptQueue : public QObject
{
    Q_OBJECT
public:
    explicit PromptQueue(QObject *parent = nullptr);

    // Runs ask as soon as nothing else is shown; ask shows what it has to show itself.
    void post(std::function<void()> ask);
    // Whether a dialog of the program is open, or a prompt of this queue runs.
    bool busy() const;
    // Runs what waits, if nothing is shown now.
    void runNext();

private:
    std::deque<std::function<void()>> waiting_;
    bool running_ = false;
    QTimer *retry_ = nullptr;
};
