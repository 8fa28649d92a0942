#pragma once

#include <QByteArray>

// The width in modules of the Code 128 symbol a label printer draws for the content: the start
// code set chosen from the leading bytes, switches to set C for runs of four or more digits,
// shifts for single bytes of the other set, then check and stop characters; 11 modules a
// symbol plus 2 for the stop bar. Contents with a byte of 0x80 or above give 0.
int code128Modules(const QByteArray& content);
