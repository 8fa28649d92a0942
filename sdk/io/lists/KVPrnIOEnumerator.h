#pragma once

#include "lists/KVEnumerator.h"

// Lists the printer queues to open; the platform class finds them.
class KVPrnIOEnumerator : public KVEnumerator {};
