/*
 * Settles the answer in up to three steps: a binary signature means no, a UTF-16 byte-order mark
 * means yes, and failing both, the bytes that text never holds are counted.
 */
#include "text/text_kind.h"

namespace {

constexpr qsizetype ScannedBytes = 8 * 1024;
constexpr int MostNonTextBytes = 31;

bool neverInText(unsigned char byte)
{
    if (byte >= 0x20)
        return false;
    return byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r' && byte != 0x1B;
}

} // namespace

bool looksLikeText(QByteArrayView bytes)
{
    static constexpr QByteArrayView Signatures[] = {
        "\x89PNG\r\n\x1A\n",
        "GIF87a",
        "GIF89a",
        "\xFF\xD8\xFF",
        "\x7F"
        "ELF",
        "PK\x03\x04",
        "PK\x05\x06",
        "%PDF-",
    };
    for (const QByteArrayView signature : Signatures) {
        if (bytes.startsWith(signature))
            return false;
    }
    // Its text holds NUL in every other byte.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    int found = 0;
    // first() needs a length within the view, hence the min for short files; empty input counts
    // nothing and is text.
    for (const char byte : bytes.first(std::min(bytes.size(), ScannedBytes))) {
        // 31 such bytes still pass, the 32nd ends the scan.
        if (neverInText(static_cast<unsigned char>(byte)) && ++found > MostNonTextBytes)
            return false;
    }
    return true;
}
