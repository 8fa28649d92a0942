#pragma once

#include "lists/KVEnumerator.h"

// Lists the parallel ports to open; the platform class finds them.
class KVLptIOEnumerator : public KVEnumerator {};
