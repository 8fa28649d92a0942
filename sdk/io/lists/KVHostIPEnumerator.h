#pragma once

#include "lists/KVEnumerator.h"

// Lists this machine's own IPv4 addresses as dotted texts; the platform class finds them.
class KVHostIPEnumerator : public KVEnumerator {};
