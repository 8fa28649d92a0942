/*
 * Sends a prepared grey picture to a printer handle as a raster command or a label page, and
 * measures how long the raster commands come out. Measuring goes through the same printRaster call
 * as printing, but on a memory port's handle, so nothing reaches the printer. compressionRatioText
 * then words the two lengths, or the reason there are none.
 */
#include "ImageTab.h"

#include "session/MemoryPort.h"

namespace {

constexpr int kGreyPixels = 3;
constexpr unsigned int kMeasuringCapacity = 0x100000;

int printRaster(KVPrinterHandle* handle, const QImage& grey, int method, int bankHeight,
                int compression) {
    return Pos_PrintRasterImage(handle, grey.constBits(), static_cast<int>(grey.sizeInBytes()),
                                grey.width(), grey.height(), grey.bytesPerLine(), bankHeight,
                                kGreyPixels, method, compression);
}

void printLabelPage(PrintOutcome& outcome, KVPrinterHandle* handle, const QImage& grey,
                    int method) {
    // The page is exactly the picture's size with the picture at 0, 0, so the picture fills it.
    outcome << Label_PageBegin(handle, 0, 0, grey.width(), grey.height(), 0)
            << Label_DrawImage(handle, 0, 0, grey.constBits(), static_cast<int>(grey.sizeInBytes()),
                               grey.width(), grey.height(), grey.bytesPerLine(), kGreyPixels,
                               method)
            << Label_PageEnd(handle) << Label_PagePrint(handle, 1);
}

// The length of one form composed on the emptied memory port, or nothing when it was refused.
std::optional<int> composedLength(MemoryPort& memory, const QImage& grey, int method,
                                  int bankHeight, int compression) {
    // Emptying the port first makes length() count this form alone; without it the JBIG figure
    // would include the standard command measured before it.
    memory.clear();
    if (printRaster(memory.handle(), grey, method, bankHeight, compression) != 1) {
        return std::nullopt;
    }
    return memory.length();
}

QString sizeText(const std::optional<int>& size) {
    return size ? QString::number(*size) : QString("未知（无法在 1 MiB 内存中生成该指令）");
}

}  // namespace

PrintOutcome printImage(KVPrinterHandle* handle, const QImage& grey, const ImagePrintForm& form) {
    PrintOutcome outcome;
    switch (form.commandForm) {
        case kStandardRaster:
        case kRunLengthRaster:
        case kJbigRaster:
            // The three raster values of ImageCommandForm double as the compression argument, so
            // renumbering them would change what is sent.
            outcome << printRaster(handle, grey, form.method, form.bankHeight, form.commandForm)
                    << Pos_FeedLine(handle, 3);
            break;
        case kLabelRaster:
            printLabelPage(outcome, handle, grey, form.method);
            break;
        default:
            // An unknown form returns before the beep, so nothing at all is sent for it.
            outcome.fail();
            return outcome;
    }
    outcome << Pos_Beep(handle, 1, 300);
    return outcome;
}

CompressionSizes measureCompression(const QImage& grey, int method, int bankHeight) {
    MemoryPort memory(kMeasuringCapacity);
    if (!memory.isOpen()) {
        return {std::nullopt, std::nullopt,
                QString("无法创建内存端口：%1").arg(Port_GetLastErrorText())};
    }
    CompressionSizes sizes;
    sizes.standard = composedLength(memory, grey, method, bankHeight, kStandardRaster);
    sizes.jbig = composedLength(memory, grey, method, bankHeight, kJbigRaster);
    return sizes;
}

QString compressionRatioText(const CompressionSizes& sizes) {
    if (!sizes.problem.isEmpty()) return sizes.problem + "\r\n";
    QString text = "不使用压缩算法时，指令总大小：" + sizeText(sizes.standard) + "\r\n" +
                   "使用JBIG压缩算法时，指令总大小：" + sizeText(sizes.jbig) + "\r\n";
    if (sizes.standard && sizes.jbig && *sizes.standard > 0) {
        // Whole-number division rounds down: 3000 against 40000 bytes gives 300000 / 40000 = 7
        // percent. The test above keeps a standard length of 0 from becoming the divisor.
        const unsigned int ratio = static_cast<unsigned int>(*sizes.jbig) * 100u /
                                   static_cast<unsigned int>(*sizes.standard);
        text += QString::asprintf("压缩比：%d%%", static_cast<int>(ratio)) + "\r\n";
    } else {
        text += "压缩比：无法计算\r\n";
    }
    return text;
}
