#pragma once

#include "port/KVThreadIO.h"

// A parallel port. It sends only: no reader runs, so Read answers -1.
class KVLptIO : public virtual KVThreadIO {};
