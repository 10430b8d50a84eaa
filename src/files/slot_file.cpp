#include "files/slot_file.h"

#include "core/workspace.h"
#include "editor/editor_box.h"
#include "files/disk_stamp.h"
#include "files/document_file.h"
#include "files/file_writer.h"
#include "files/page_memory.h"
#include "platform/platform.h"
#include "text/content_hash.h"
#include "text/document_codec.h"
#include "text/document_encoder.h"
#include "text/line_endings.h"
#include "text/text_kind.h"

#include <QFileInfo>
#include <new>

namespace {

void report(Workspace &workspace, const QString &text)
{
    workspace.platform.messageBox(&workspace.window, text, MessageTitle,
                                  MessageStyle::Ok | MessageStyle::IconExclamation);
}

// The page at path read with its progress shown, as reading is what takes long, on a slow
// disk above all; nothing when it cannot be read or Cancel was pressed.
std::optional<DocumentBytes> readShowingProgress(Workspace &workspace, const QString &path,
                                                 QString *reason, FileStamp *stamp, bool &cancelled)
{
    ProgressWhile progress(workspace.platform, &workspace.window,
                           QStringLiteral("Opening ") + QFileInfo(path).fileName(),
                           QFileInfo(path).size(), true);
    std::optional<DocumentBytes> read =
        readDocumentFile(path, reason, *workspace.systemCalls, stamp,
                         [&progress](qint64 done) { return progress.advance(done); });
    cancelled = progress.cancelled();
    return read;
}

} // namespace

QString openFailureText(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open the file ") + path + QStringLiteral(".\r\r") + reason;
}

QString saveFailureText(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot save the file ") + path + QStringLiteral(".\r\r") + reason;
}

QString unencodableText(const TextBuffer &text, qsizetype position)
{
    const QChar c = text.at(position);
    const bool pair = c.isHighSurrogate() && position + 1 < text.length() &&
                      text.at(position + 1).isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(c, text.at(position + 1)) : c.unicode();
    const qsizetype line = text.lineOf(position);
    const qsizetype column = position - text.lineStart(line) + 1;
    const QString name = QStringLiteral("U+%1").arg(uint(code), 4, 16, QChar(u'0')).toUpper();
    // A broken surrogate pair cannot be shown, only named.
    const QString shown =
        c.isSurrogate() && !pair
            ? name
            : QStringLiteral("\"%1\" (%2)").arg(text.text(position, pair ? 2 : 1), name);
    return QStringLiteral("the character %1 at line %2, column %3")
        .arg(shown)
        .arg(line + 1)
        .arg(column);
}

QString tooLargeText(qint64 cost, qint64 room)
{
    // Rounds up to whole millions of bytes, so 2000001 bytes show as 3 MB and a single byte as 1
    // MB.
    const auto megabytes = [](qint64 bytes) { return QString::number((bytes + 999999) / 1000000); };
    return QStringLiteral("The file is too large: opening it takes about %1 MB of memory, and "
                          "%2 MB are left to Quillmark.")
        .arg(megabytes(cost), megabytes(room));
}

QString notTextQuestion(const QString &path)
{
    return QStringLiteral("The file ") + path +
           QStringLiteral(" does not look like a text file.\r\rSaving it from Quillmark may "
                          "damage it. Open it anyway?");
}

bool loadSlotFromFile(Workspace &workspace, DocumentSlot &slot, const QString &path)
{
    SystemCalls &calls = *workspace.systemCalls;
    // Before the bytes are read, what they cost on their own; once they are, their lines too.
    const QFileInfo info(path);
    const qint64 room = calls.memoryRoom();
    if (info.isFile() && !pageFits(pageCost(info.size(), 0), room)) {
        report(workspace, openFailureText(path, tooLargeText(pageCost(info.size(), 0), room)));
        return false;
    }
    // Read and decoded before the box is touched, so that a failure leaves it as it was.
    DecodedDocument document;
    FileStamp stamp;
    quint64 hash = 0;
    std::optional<BusyWhile> busy(std::in_place, workspace.platform);
    try {
        QString reason;
        bool cancelled = false;
        std::optional<DocumentBytes> read =
            readShowingProgress(workspace, path, &reason, &stamp, cancelled);
        if (!read) {
            busy.reset();
            if (!cancelled)
                report(workspace, openFailureText(path, reason));
            return false;
        }
        const QByteArrayView bytes = read->bytes();
        const qint64 cost = pageCost(bytes.size(), countBreakBytes(bytes));
        if (!pageFits(cost, room)) {
            read.reset();
            busy.reset();
            report(workspace, openFailureText(path, tooLargeText(cost, room)));
            return false;
        }
        if (!looksLikeText(bytes)) {
            // The question under the ordinary cursor.
            busy.reset();
            if (workspace.platform.messageBox(
                    &workspace.window, notTextQuestion(path), MessageTitle,
                    MessageStyle::YesNo | MessageStyle::IconExclamation |
                        MessageStyle::DefaultButton2) != MessageAnswer::Yes)
                return false;
            busy.emplace(workspace.platform);
        }
        hash = contentHash(bytes);
        // Decoded over its own bytes, in the memory the box then edits it in.
        document = decodeDocument(std::move(read->memory), read->size);
    } catch (const std::bad_alloc &) {
        busy.reset();
        report(workspace,
               openFailureText(path, QStringLiteral("There is not enough memory to open it.")));
        return false;
    }
    removeLeftoverSaves(path);
    slot.format = document.format;
    slot.stamp = stamp;
    slot.stampHash = hash;
    // The box takes the decoded text itself, as it is.
    slot.textIsFilesText = true;
    slot.textBox->loadDocument(std::move(document));
    return true;
}

namespace {

// One attempt at writing the page in format: its check values when it was written, else what
// stopped it (a character the format cannot hold, or the writer's reason).
struct WriteAttempt
{
    bool written = false;
    quint64 hash = 0;
    quint64 textHash = 0;
    qsizetype unencodableAt = -1;
    QString reason;
};

WriteAttempt writeInFormat(Workspace &workspace, const TextBuffer &text, const QString &path,
                           const DocumentFormat &format)
{
    // Encoded a part at a time straight from the box's text, as it lies on either side of the
    // place of the last edit: the page is never copied whole.
    const std::array<QStringView, 2> pieces = text.pieces();
    DocumentEncoder encoder(format, &text.lineBreaks(), text.length());
    ContentHasher hasher;
    ContentHasher textHasher;
    FileWriteOptions options;
    // Over the page itself, a character found on the way would leave it half written.
    options.contentBeforeInPlace = [&]() -> std::optional<FileContent> {
        ContentHasher bytes;
        const bool encodable = encoder.encode(pieces, [&bytes](QByteArrayView part) {
            bytes.add(part);
            return true;
        });
        return encodable ? std::optional(FileContent{bytes.size(), bytes.value()}) : std::nullopt;
    };
    std::optional<ProgressWhile> progress;
    const ByteProducer produce = [&](const ByteSink &put) {
        qint64 done = 0;
        return encoder.encode(
            pieces,
            [&](QByteArrayView part) {
                hasher.add(part);
                done += part.size();
                progress->advance(done);
                return put(part);
            },
            &textHasher);
    };
    WriteAttempt attempt;
    {
        const BusyWhile busy(workspace.platform);
        progress.emplace(workspace.platform, &workspace.window,
                         QStringLiteral("Saving ") + QFileInfo(path).fileName(), text.length(),
                         false);
        attempt.written =
            writeFileSafely(path, produce, &attempt.reason, *workspace.systemCalls, options);
        progress.reset();
    }
    attempt.hash = hasher.value();
    attempt.textHash = textHasher.value();
    attempt.unencodableAt = attempt.written ? -1 : encoder.unencodableAt();
    return attempt;
}

// A character set of its own that lacks a typed character: whether the user would have the page
// saved as UTF-8, which holds every one. Other encodings hold every character but a stray
// half of a pair, which is reported.
bool askForUtf8Instead(Workspace &workspace, const TextBuffer &text, const QString &path,
                       const DocumentFormat &format, qsizetype at)
{
    if (format.encoding != TextEncoding::Windows1252 && format.encoding != TextEncoding::Declared) {
        report(workspace,
               saveFailureText(path, QStringLiteral("The text holds ") + unencodableText(text, at) +
                                         QStringLiteral(", which cannot be stored.")));
        return false;
    }
    const QString charset = format.encoding == TextEncoding::Declared
                                ? QString::fromLatin1(format.charset)
                                : QStringLiteral("Windows-1252");
    const QString question =
        QStringLiteral("The file ") + path + QStringLiteral(" is stored in the ") + charset +
        QStringLiteral(" character set, which cannot hold ") + unencodableText(text, at) +
        QStringLiteral(".\r\rDo you want to save the file as UTF-8 instead?");
    return workspace.platform.messageBox(&workspace.window, question, MessageTitle,
                                         MessageStyle::YesNo | MessageStyle::IconExclamation) ==
           MessageAnswer::Yes;
}

} // namespace

bool writeSlotToFile(Workspace &workspace, DocumentSlot &slot, const QString &path)
{
    const TextBuffer &text = slot.textBox->buffer();
    DocumentFormat format = slot.format;
    removeLeftoverSaves(path);
    WriteAttempt attempt;
    try {
        for (;;) {
            attempt = writeInFormat(workspace, text, path, format);
            if (attempt.written)
                break;
            if (attempt.unencodableAt < 0) {
                report(workspace, saveFailureText(path, attempt.reason));
                return false;
            }
            if (!askForUtf8Instead(workspace, text, path, format, attempt.unencodableAt))
                return false;
            format.encoding = TextEncoding::Utf8;
            format.charset.clear();
        }
    } catch (const std::bad_alloc &) {
        report(workspace,
               saveFailureText(path, QStringLiteral("There is not enough memory to save it.")));
        return false;
    }
    slot.format = format;
    slot.stamp = stampOfFile(path);
    slot.stampHash = attempt.hash;
    slot.savedTextHash = attempt.textHash;
    slot.textIsFilesText = false;
    return true;
}
