#pragma once

#include <QString>
#include <QStringView>

// A page's text as the pairing reads it: in stretches, with "\n" for every line break.
class PageText
{
public:
    virtual ~PageText() = default;
    virtual qsizetype length() const = 0;
    // count characters from from; valid until the next edit, or the next use of scratch.
    virtual QStringView view(qsizetype from, qsizetype count, QString &scratch) const = 0;
    // Where the line holding position ends: at its line break, or at the end of the text.
    virtual qsizetype lineEnd(qsizetype position) const = 0;
};

// A page held in a string that the caller edits (and then tells the reader of it).
class StringPageText : public PageText
{
public:
    explicit StringPageText(const QString &text) : text_(text) {}

    qsizetype length() const override { return text_.size(); }
    QStringView view(qsizetype from, qsizetype count, QString &) const override
    {
        return QStringView(text_).sliced(from, count);
    }
    qsizetype lineEnd(qsizetype position) const override
    {
        const qsizetype at = text_.indexOf(u'\n', position);
        return at < 0 ? text_.size() : at;
    }

private:
    const QString &text_;
};
