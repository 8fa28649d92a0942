#pragma once

#include "lists/KVEnumerator.h"

// Lists the USB printer device paths to open; the platform class finds them.
// Kept though it declares nothing of its own: the neutral type of this kind, which
// KVUsbIOEnumerator_posix implements and another platform's class would.
class KVUsbIOEnumerator : public KVEnumerator {};
