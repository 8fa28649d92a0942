#pragma once

#include "lists/KVEnumerator.h"

// Lists the printer queues to open; the platform class finds them.
// Kept though it declares nothing of its own: the neutral type of this kind, which
// KVPrnIOEnumerator_posix implements and another platform's class would.
class KVPrnIOEnumerator : public KVEnumerator {};
