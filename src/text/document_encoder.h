#pragma once

#include "text/content_hash.h"
#include "text/document_format.h"
#include "text/line_index.h"

#include <QByteArrayView>
#include <QStringView>
#include <functional>
#include <memory>
#include <span>

// A text as the pieces it is held in, in order (the two sides of a gap buffer); a surrogate
// pair may be cut between two pieces.
using TextPieces = std::span<const QStringView>;

// Takes the next part of a file's bytes; false stops the encoding there.
using EncodedPartSink = std::function<bool(QByteArrayView part)>;

// Encodes a page's text, "\n" for its line breaks, as the bytes of its file, a part at a time,
// so that the bytes are never held whole: each line break with its own ending from breaks (or
// the format's line ending where breaks are not given), one final line break added when the
// format asks for it and the text has none. Every encoding a page may be saved in is worked
// out here, one function a TextEncoding.
class DocumentEncoder
{
public:
    // Characters encoded at a time; a part is at most four bytes a character of that.
    static constexpr qsizetype ChunkCharacters = 64 * 1024;

    // Takes the memory of one part at once (256 KB, less for a text of fewer than textLength
    // characters): a std::bad_alloc comes from here, never from encode(), which takes a text
    // of at most textLength characters.
    DocumentEncoder(const DocumentFormat &format, const LineIndex *breaks, qsizetype textLength);
    ~DocumentEncoder();

    // Hands the bytes of the text to put in order. False when put refused a part or the
    // encoding cannot hold a character; unencodableAt() then tells where, and the bytes handed
    // so far are no file to keep.
    // textHash, when given, takes the text on the way (its check value costs little more
    // there than a pass of its own).
    bool encode(TextPieces text, const EncodedPartSink &put, ContentHasher *textHash = nullptr);
    // Position in the text of the first character the encoding cannot hold, or -1.
    qsizetype unencodableAt() const { return unencodableAt_; }

private:
    DocumentFormat format_;
    const LineIndex *breaks_;
    qsizetype partBytes_;
    std::unique_ptr<char[]> part_;
    qsizetype unencodableAt_ = -1;
};
