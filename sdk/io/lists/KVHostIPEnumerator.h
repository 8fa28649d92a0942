#pragma once

#include "lists/KVEnumerator.h"

// Lists this machine's own IPv4 addresses as dotted texts; the platform class finds them.
// Kept though it declares nothing of its own: the neutral type of this kind, which
// KVHostIPEnumerator_posix implements and another platform's class would.
class KVHostIPEnumerator : public KVEnumerator {};
