/*
 * Builds a test page of a range of code points in memory, then sends the finished bytes to the
 * printer in one raw write. Since composing touches only the memory port, a page that fails there
 * leaves nothing half printed.
 */
#include "samples/UnicodeBlockPage.h"

#include <QString>

#include "samples/CombiningBases.h"
#include "samples/ComposedSending.h"
#include "session/MemoryPort.h"
#include "session/PrintOutcome.h"
#include "session/RawWrite.h"

namespace {
constexpr unsigned int kPageCapacity = 1 << 20;
constexpr int kUtf8Encoding = 1;
}  // namespace

std::optional<QByteArray> composeUnicodeBlockPage(char32_t first, char32_t last) {
    MemoryPort memory(kPageCapacity);
    if (!memory.isOpen()) return std::nullopt;
    KVPrinterHandle* page = memory.handle();
    const QByteArray header =
        QString::asprintf("[0x%04X-0x%04X]", unsigned(first), unsigned(last)).toLatin1();
    PrintOutcome outcome;
    outcome << Pos_PrintText(page, header.constData()) << Pos_FeedLine(page, 1);
    // Stops at the first failed call, for instance when the port is full, instead of trying the
    // remaining characters.
    for (char32_t c = first; c <= last && outcome.succeeded(); ++c) {
        const std::u16string text = unicodeSampleText(c);
        outcome << Pos_SetMultiByteMode(page) << Pos_SetMultiByteEncoding(page, kUtf8Encoding)
                << Pos_PrintTextInUTF8(page, text.c_str());
        // Rows end at code points whose last hex digit is F, so a range starting at 0x2E has two
        // characters in its first row.
        if (c % 16 == 15) outcome << Pos_FeedLine(page, 1);
    }
    outcome << Pos_FeedLine(page, 1) << Pos_FeedAndHalfCutPaper(page);
    if (!outcome.succeeded()) return std::nullopt;
    return memory.bytes();
}

void printUnicodeBlockPage(ActionContext& context, char32_t first, char32_t last) {
    const auto page = composeUnicodeBlockPage(first, last);
    if (!page) {
        // A failure made by hand, so that this path ends through endPrintAction just as a short
        // write does.
        PrintOutcome failed;
        failed.fail();
        endPrintAction(context, failed);
        return;
    }
    endPrintAction(context, writeRaw(context, *page, composedWriteTimeoutMs(page->size())));
}
