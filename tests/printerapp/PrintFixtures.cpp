// Small documents for the printer application's tests, and what a printed picture looks like:
//   printerapp_fixtures make DIR   writes frame.jpg, frame.png and frame.pwg (a framed disc),
//                                  receipt.pdf (a receipt's lines on an 80 mm page) and
//                                  receipt.txt
//   printerapp_fixtures ink PNG    prints "WIDTH HEIGHT LEFT RIGHT TOP BOTTOM", the picture's
//                                  size and the box its black dots fill
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cstdio>
#include <cstring>

namespace {

QImage FramedDisc() {
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 800, 24, Qt::black);
    painter.fillRect(0, 376, 800, 24, Qt::black);
    painter.fillRect(0, 0, 24, 400, Qt::black);
    painter.fillRect(776, 0, 24, 400, Qt::black);
    painter.setBrush(QColor(90, 90, 90));
    painter.drawEllipse(QPoint(400, 200), 120, 120);
    return image;
}

// One page of 8-bit grey PWG raster, 576 dots wide (an 80 mm roll's head) at 203 dpi.
bool WritePwg(const QImage& picture, const QString& path) {
    const QImage grey = picture.scaledToWidth(576).convertToFormat(QImage::Format_Grayscale8);
    const int fd = open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_WRITE_PWG);
    cups_page_header2_t header;
    pwg_media_t* media = pwgMediaForPWG("om_receipt-72x100mm_72x100mm");
    cupsRasterInitPWGHeader(&header, media, "sgray_8", 203, 203, "one-sided", nullptr);
    header.cupsWidth = 576;
    header.cupsBytesPerLine = 576;
    header.cupsHeight = static_cast<unsigned>(grey.height());
    bool ok = cupsRasterWriteHeader2(raster, &header);
    for (int y = 0; ok && y < grey.height(); ++y)
        ok = cupsRasterWritePixels(raster, const_cast<unsigned char*>(grey.constScanLine(y)),
                                   576) == 576;
    cupsRasterClose(raster);
    close(fd);
    return ok;
}

const char* const kReceiptLines[] = {"CORVANTA RECEIPT", "Coffee 3.50", "Bagel 2.25", "TOTAL 5.75",
                                     "Thank you"};

bool WritePdf(const QString& path) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(80, 120), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter);
    pdf.setResolution(300);
    QPainter painter(&pdf);
    QFont font("DejaVu Sans");
    font.setPointSize(15);
    painter.setFont(font);
    int y = 100;
    for (const char* line : kReceiptLines) {
        painter.drawText(0, y, line);
        y += 110;
    }
    return painter.end();
}

bool WriteText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write("PRINTED FROM CUPS\nplain text file\nTOTAL 12.50\n") > 0;
}

int Make(const QString& dir) {
    const QImage picture = FramedDisc();
    const bool ok = picture.save(dir + "/frame.jpg", "JPEG", 90) &&
                    picture.save(dir + "/frame.png", "PNG") &&
                    WritePwg(picture, dir + "/frame.pwg") && WritePdf(dir + "/receipt.pdf") &&
                    WriteText(dir + "/receipt.txt");
    return ok ? 0 : 1;
}

int Ink(const QString& path) {
    const QImage image = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) return 1;
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] >= 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    std::printf("%d %d %d %d %d %d\n", image.width(), image.height(), left, right, top, bottom);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // QPdfWriter draws text with fonts, which need an application object (no display).
    QGuiApplication application(argc, argv);
    if (argc == 3 && !std::strcmp(argv[1], "make")) return Make(argv[2]);
    if (argc == 3 && !std::strcmp(argv[1], "ink")) return Ink(argv[2]);
    std::fprintf(stderr, "usage: printerapp_fixtures make DIR | ink PNG\n");
    return 2;
}
