#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The entry point of every fuzz target: libFuzzer calls it with each input, and the replay
// driver of the ordinary test build calls it with each file of the seed corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

// A property of a fuzz target. A violation names itself and aborts, which libFuzzer records as
// a crash together with the input that caused it.
#define FUZZ_CHECK(condition)                                                                      \
    ((condition) ? void(0) : fuzzCheckFailed(#condition, __FILE__, __LINE__))

[[noreturn]] inline void fuzzCheckFailed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
    std::abort();
}

// Reads a fuzz input front to back: a few parameter bytes, then the payload. Past the end,
// every byte reads as 0.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word()
    {
        const std::uint16_t low = byte();
        return std::uint16_t(low | byte() << 8);
    }
    QByteArrayView rest() const
    {
        return QByteArrayView(reinterpret_cast<const char *>(data_ + at_), qsizetype(size_ - at_));
    }
    // The rest as UTF-16 code units, little-endian, any value (lone surrogates included); an
    // odd last byte is left out. Copied, since the input need not be aligned for char16_t.
    QString restAsUtf16() const
    {
        const QByteArrayView bytes = rest();
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto low = std::uint8_t(bytes[2 * i]);
            const auto high = std::uint8_t(bytes[2 * i + 1]);
            text[i] = QChar(char16_t(low | high << 8));
        }
        return text;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
