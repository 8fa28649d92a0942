#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Turning a picture file into what the raster commands print.

// The print size proposed for a picture: pictures wider than 576 dots (80 mm paper) are scaled
// to 576 dots wide keeping their proportions; narrower ones keep their size.
QSize proposedPrintSize(const QSize& picture);

// Why a typed print size cannot be printed, or an empty text when it can. The raster commands
// count the picture's height, and its width in the label and JBIG forms, in 16 bits, so a side
// over 65535 dots is refused before any picture that large is made.
QString printSizeRefusal(int width, int height);

// The picture with its transparency flattened onto white: with a = alpha / 255, each colour
// channel c becomes the integer part of c * a + (1 - a) * 255, and the pixel is opaque.
QImage flattenedOntoWhite(const QImage& picture);

// The picture ready for the raster commands: scaled to exactly width x height (nearest pixel,
// proportions ignored) when its size differs, flattened onto white when it has an alpha
// channel, in 8-bit grey. Null for a null picture or a size that is not positive.
QImage preparedGreyImage(const QImage& picture, int width, int height);

// The picture at one bit per dot (most significant bit leftmost), dithered by Qt's default
// conversion, with a set bit black whatever palette the picture came with: a picture that was
// one bit per dot already keeps its own palette in the conversion, often with 0 as black.
QImage oneBitPicture(const QImage& picture);
