#pragma once

#include "port/KVThreadIO.h"

// A USB printer device opened by its path.
class KVUsbIO : public virtual KVThreadIO {};
