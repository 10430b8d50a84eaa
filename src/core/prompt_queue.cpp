#include "core/prompt_queue.h"

#include <QApplication>
#include <QTimer>

namespace {

// How often a prompt that waits for a dialog to close looks again.
constexpr int RetryMs = 200;

} // namespace

PromptQueue::PromptQueue(QObject *parent) : QObject(parent)
{
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &PromptQueue::runNext);
}

void PromptQueue::post(std::function<void()> ask)
{
    waiting_.push_back(std::move(ask));
    // From the event loop, never inside the code that posted it.
    if (!retry_->isActive())
        retry_->start(0);
}

bool PromptQueue::busy() const
{
    return running_ || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

void PromptQueue::runNext()
{
    if (waiting_.empty())
        return;
    if (busy()) {
        if (!running_)
            retry_->start(RetryMs);
        return;
    }
    std::function<void()> ask = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = true;
    ask();
    running_ = false;
    if (!waiting_.empty())
        retry_->start(0);
}
