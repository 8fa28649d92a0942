#pragma once

#include "lists/KVEnumerator.h"

// Lists the serial ports to open; the platform class finds them.
// Kept though it declares nothing of its own: the neutral type of this kind, which
// KVComIOEnumerator_posix implements and another platform's class would.
class KVComIOEnumerator : public KVEnumerator {};
