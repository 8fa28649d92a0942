#include "catalogue/PrintFileTests.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include "console/FileSending.h"
#include "questions/InputDialogs.h"
#include "session/PrintOutcome.h"

namespace {

std::optional<QString> chooseFile(const char* filter) {
    return askOpenFile("Open File", filter, false);
}

// Characters of text printed by one call: a text file of any size is read a piece at a time.
constexpr qint64 kTextPieceCharacters = 64 * 1024;

// The next piece of the text; a surrogate pair cut at the piece's end goes whole with the next.
QString nextTextPiece(QTextStream& stream, QString* carried) {
    QString piece = *carried + stream.read(kTextPieceCharacters);
    carried->clear();
    if (!piece.isEmpty() && QChar(piece.back()).isHighSurrogate() && !stream.atEnd()) {
        *carried = QChar(piece.back());
        piece.chop(1);
    }
    return piece;
}

// Prints the file's text: a byte-order mark says which Unicode encoding it is in; without one it
// is read in the locale's encoding (UTF-8 on Debian). A file that cannot be read is a warning
// with the reason, as for the raw send.
void printTextFile(ActionContext& context, const QString& path) {
    KVPrinterHandle* handle = context.handle();
    QFile file;
    QString reason;
    if (!openFileToSend(file, path, &reason)) {
        context.warn(reason);
        Port_Flush(handle);
        return;
    }
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForLocale());
    stream.setAutoDetectUnicode(true);
    PrintOutcome outcome;
    outcome << Pos_SetMultiByteMode(handle) << Pos_SetMultiByteEncoding(handle, 1);
    QString carried;
    do {
        const QString piece = nextTextPiece(stream, &carried);
        outcome << Pos_PrintTextInUTF8(handle, reinterpret_cast<const char16_t*>(piece.utf16()));
    } while (outcome.succeeded() && !context.cancelled() && !stream.atEnd());
    if (file.error() != QFileDevice::NoError) {
        context.warn(cannotReadFile(path, file.errorString()));
        Port_Flush(handle);
        return;
    }
    outcome << Pos_FeedLine(handle, 3) << Pos_Beep(handle, 3, 300);
    endPrintAction(context, outcome);
}

}  // namespace

ActionSteps testPrintBinFile() {
    const auto path = chooseFile("Bin files (*.bin);;All Files (*)");
    if (!path) return {};
    return [path = *path](ActionContext& context) { sendFileRaw(context, path); };
}

ActionSteps testPrintTxtFile() {
    const auto path = chooseFile("Text files (*.txt);;All Files (*)");
    if (!path) return {};
    return [path = *path](ActionContext& context) { printTextFile(context, path); };
}
