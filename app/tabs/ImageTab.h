#pragma once

#include <QImage>
#include <QString>
#include <optional>

#include "session/PrintOutcome.h"

// The command forms of the Image tab's list.
enum ImageCommandForm {
    kStandardRaster = 0,
    kRunLengthRaster = 1,
    kJbigRaster = 2,
    kLabelRaster = 3
};

// What the Image tab's form says besides the picture.
struct ImagePrintForm {
    int method = 1;       // binarization: 0 dithering, 1 threshold, 2 error diffusion
    int commandForm = 0;  // an ImageCommandForm; anything else prints nothing and fails
    int bankHeight = 0;   // rows per band of the raster forms
};

// Prints a prepared grey picture in the chosen form (raster forms: the image, three line feeds;
// label form: a page of the picture's size holding it, printed once), then beeps once for 300 ms.
PrintOutcome printImage(KVPrinterHandle* handle, const QImage& grey, const ImagePrintForm& form);

// The sizes of a picture's standard and JBIG raster commands, composed on a private 1 MiB
// memory port. A size is missing when its form could not be composed there (too large for the
// port, or refused); `problem` says why nothing could be measured at all.
struct CompressionSizes {
    std::optional<int> standard;
    std::optional<int> jbig;
    QString problem;
};
CompressionSizes measureCompression(const QImage& grey, int method, int bankHeight);

// The text of the compression-ratio box: both sizes and the JBIG size as a percentage of the
// standard one; what is not known is said instead of a figure.
QString compressionRatioText(const CompressionSizes& sizes);
