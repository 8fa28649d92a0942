#pragma once

#include "lists/KVEnumerator.h"

// Lists the serial ports to open; the platform class finds them.
class KVComIOEnumerator : public KVEnumerator {};
