/*
 * Builds the label commands and sends them. An operation with arguments starts from the command's
 * fixed bytes, appends the arguments in the order the printer reads them and returns what
 * WriteCommand reports. Text and pictures are converted before their command is built, so a failed
 * conversion returns false with nothing sent.
 */
#include "KVLabelPrinter.h"

#include <cstring>

#include "CommandBytes.h"
#include "ConvertWideText.h"
#include "KVCommandBuffer.h"
#include "KVMonoBitmap.h"
#include "RasterForms.h"

using namespace LabelCommand;

bool KVLabelPrinter::EnableLabelMode() {
    return WriteCommand(kEnableLabelMode);
}
bool KVLabelPrinter::DisableLabelMode() {
    return WriteCommand(kDisableLabelMode);
}
bool KVLabelPrinter::CalibrateLabel() {
    return WriteCommand(kCalibrateLabel);
}
bool KVLabelPrinter::FeedLabel() {
    return WriteCommand(kFeedLabel);
}

bool KVLabelPrinter::PageBegin(int x, int y, int width, int height, int option) {
    KVCommandBuffer command = kPageBegin;
    // Order and widths are the command's layout: four 16-bit fields and one byte, nine bytes after
    // the fixed part.
    command.AppendLE16(x).AppendLE16(y).AppendLE16(width).AppendLE16(height).AppendByte(option);
    return WriteCommand(command);
}

bool KVLabelPrinter::PageEnd() {
    return WriteCommand(kPageEnd);
}

bool KVLabelPrinter::PagePrint(int copies) {
    KVCommandBuffer command = kPagePrint;
    // Only the low 8 bits go out: 1 to 255 arrive unchanged, while 256 is sent as 0.
    return WriteCommand(command.AppendByte(copies));
}

bool KVLabelPrinter::DrawTextInGBK(int x, int y, int fontHeight, int option, const char16_t* text) {
    return DrawText(x, y, fontHeight, option, text, "GBK");
}

bool KVLabelPrinter::DrawTextInUTF8(int x, int y, int fontHeight, int option,
                                    const char16_t* text) {
    return DrawText(x, y, fontHeight, option, text, "UTF-8");
}

bool KVLabelPrinter::DrawText(int x, int y, int fontHeight, int option, const char16_t* text,
                              const char* encoding) {
    const auto converted = ConvertWideText(text, encoding);
    if (!converted) return false;
    KVCommandBuffer command = kDrawText;
    // The option takes two bytes here, but one in DrawBarcode; the two layouts are not
    // interchangeable.
    command.AppendLE16(x).AppendLE16(y).AppendLE16(fontHeight).AppendLE16(option);
    // The added 1 takes in the 00 that c_str() keeps after the text, which ends this field of
    // variable length.
    command.Append(reinterpret_cast<const unsigned char*>(converted->c_str()),
                   converted->size() + 1);
    return WriteCommand(command);
}

bool KVLabelPrinter::DrawBarcode(int x, int y, int type, int height, int unitWidth, int option,
                                 const char* data) {
    if (data == nullptr) return false;
    KVCommandBuffer command = kDrawBarcode;
    // Type and height are single bytes, so a height of 300 would go out as 44.
    command.AppendLE16(x).AppendLE16(y).AppendByte(type).AppendByte(height);
    command.AppendByte(unitWidth).AppendByte(option);
    command.Append(reinterpret_cast<const unsigned char*>(data), std::strlen(data) + 1);
    return WriteCommand(command);
}

bool KVLabelPrinter::DrawImage(int x, int y, const KVImageInput& image, int method) {
    KVMonoBitmap bitmap;
    if (!KVMonoBitmap::FromImage(image, method, &bitmap)) return false;
    const auto command = LabelRasterForm(bitmap, x, y);
    // When no raster command could be formed, the && stops before the dereference and nothing is
    // written.
    return command && WriteCommand(*command);
}
