#pragma once

#include "lists/KVEnumerator.h"

// Lists the USB printer device paths to open; the platform class finds them.
class KVUsbIOEnumerator : public KVEnumerator {};
