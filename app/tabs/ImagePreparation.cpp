/*
 * Turns pictures into the grey or one-bit pixels that the raster and glyph commands take. Two
 * helpers propose and check a print size; preparedGreyImage then scales, flattens and converts to
 * grey in that order, while oneBitPicture settles which bit value means black.
 */
#include "ImagePreparation.h"

namespace {
constexpr int kPaperDots = 576;
constexpr int kMaxRasterDots = 65535;

// With channel 100 and alpha 128 / 255 the sum is 50.2 + 127 = 177.2, cut to 177.
int Flatten(int channel, double alpha) {
    return static_cast<int>(channel * alpha + (1.0 - alpha) * 255);
}
}  // namespace

QSize proposedPrintSize(const QSize& picture) {
    if (picture.width() <= kPaperDots) return picture;
    // Multiplying before the integer division keeps the proportions: 1152 x 800 becomes 576 x 400.
    return QSize(kPaperDots, picture.height() * kPaperDots / picture.width());
}

QString printSizeRefusal(int width, int height) {
    if (width <= kMaxRasterDots && height <= kMaxRasterDots) return QString();
    return QString(
               "The print size %1 x %2 is too large: a raster image can be at most %3 x %3 "
               "dots.")
        .arg(width)
        .arg(height)
        .arg(kMaxRasterDots);
}

QImage flattenedOntoWhite(const QImage& picture) {
    // ARGB32 has four-byte pixels with colours not premultiplied by alpha, which the QRgb cast and
    // the blend both need.
    QImage flat = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < flat.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(flat.scanLine(y));
        for (int x = 0; x < flat.width(); ++x) {
            const double alpha = qAlpha(row[x]) / 255.0;
            row[x] = qRgba(Flatten(qRed(row[x]), alpha), Flatten(qGreen(row[x]), alpha),
                           Flatten(qBlue(row[x]), alpha), 255);
        }
    }
    return flat;
}

QImage preparedGreyImage(const QImage& picture, int width, int height) {
    if (picture.isNull() || width <= 0 || height <= 0) return QImage();
    QImage scaled = picture;
    if (picture.width() != width || picture.height() != height) {
        scaled = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // Grayscale8 has no alpha, so transparent pixels must turn white before that conversion.
    if (scaled.hasAlphaChannel()) scaled = flattenedOntoWhite(scaled);
    return scaled.convertToFormat(QImage::Format_Grayscale8);
}

QImage oneBitPicture(const QImage& picture) {
    QImage bits = picture.convertToFormat(QImage::Format_Mono);
    if (bits.colorCount() == 2 && qGray(bits.color(1)) > qGray(bits.color(0))) {
        // Flipping the bits and swapping the two palette entries together keeps the picture
        // looking the same; only the meaning of a set bit changes, to the darker colour.
        bits.invertPixels();
        const QRgb set = bits.color(0);
        bits.setColor(0, bits.color(1));
        bits.setColor(1, set);
    }
    return bits;
}
