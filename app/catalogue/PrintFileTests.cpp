#include "catalogue/PrintFileTests.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include "PrintOutcome.h"
#include "console/FileSending.h"
#include "questions/InputDialogs.h"

namespace {

std::optional<QString> chooseFile(const char* filter) {
    return askOpenFile("Open File", filter, false);
}

// The file's text: a byte-order mark says which Unicode encoding it is in; without one it is
// read in the locale's encoding (UTF-8 on Debian). An unreadable file gives an empty text.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForLocale());
    stream.setAutoDetectUnicode(true);
    return stream.readAll();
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
    return [path = *path](ActionContext& context) {
        const QString text = readText(path);
        KVPrinterHandle* handle = context.handle();
        PrintOutcome outcome;
        outcome << Pos_SetMultiByteMode(handle) << Pos_SetMultiByteEncoding(handle, 1)
                << Pos_PrintTextInUTF8(handle, reinterpret_cast<const char16_t*>(text.utf16()))
                << Pos_FeedLine(handle, 3) << Pos_Beep(handle, 3, 300);
        endPrintAction(context, outcome);
    };
}
