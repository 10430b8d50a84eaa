#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

// A 64-bit check value of bytes: the same bytes give the same value on every run and machine,
// and a change anywhere almost surely another one. It guards against damage and tells a file
// touched with the same contents from a changed one; it is no defence against someone who
// crafts a collision. Four words at a time: 100 MB in about 6 ms on this machine.
quint64 contentHash(QByteArrayView bytes);

// The same check value of bytes that come in parts: add them in order, then value() is
// contentHash of all of them together, however they were cut.
class ContentHasher
{
public:
    ContentHasher();
    void add(QByteArrayView bytes);
    // A text's UTF-16 code units, little-endian, as contentHash(QStringView) takes them.
    void add(QStringView text);
    quint64 value() const;
    // Bytes taken so far.
    qint64 size() const { return size_; }

private:
    quint64 a_, b_, c_, d_;
    qint64 size_ = 0;
    // Bytes of the last part short of a block of four words, still to be taken.
    uchar held_[32] = {};
    int heldSize_ = 0;
};
// The check value of a text's UTF-16 code units, little-endian.
quint64 contentHash(QStringView text);
