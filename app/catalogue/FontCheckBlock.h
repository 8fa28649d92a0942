#pragma once

#include <QByteArray>

// The font check page, 741 bytes sent in one write: drawer pulses and a feed; every single-byte
// code from 21 to FF in the normal font, then again in the small font; a sample of double-byte
// GBK codes; a feed and half cut.
QByteArray fontCheckBlock();
