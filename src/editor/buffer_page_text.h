#pragma once

#include "html/page_text.h"
#include "text/text_buffer.h"

// A text buffer as the pairing reads it, through views that never move the buffer's gap.
class BufferPageText : public PageText
{
public:
    explicit BufferPageText(const TextBuffer &buffer) : buffer_(buffer) {}

    qsizetype length() const override { return buffer_.length(); }
    QStringView view(qsizetype from, qsizetype count, QString &scratch) const override
    {
        return buffer_.view(from, count, scratch);
    }
    qsizetype lineEnd(qsizetype position) const override
    {
        return buffer_.lineEnd(buffer_.lineOf(position));
    }

private:
    const TextBuffer &buffer_;
};
