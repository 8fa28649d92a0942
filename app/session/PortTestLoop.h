#pragma once

#include "port/KVIOPortConfiguration.h"
#include "session/PrintAction.h"

// The port test as a print action: 520 rounds of opening the chosen port, querying its status,
// writing the result line and closing it. It opens ports of its own and names the one in use to
// its context, so that a cancel can close it; the session's own port is left alone.
PrintAction portTestLoop(const KVIOPortConfiguration& port);
