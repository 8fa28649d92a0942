#pragma once

#include "port/KVIO.h"

// Requests that the printer answers, each written with the caller's time-out and answered
// within that time-out rounded up to whole seconds. Results: a value >= 0, or a KVResultCode of
// the public header (KV_ERROR_PORT also when the port closes during the wait), or the port's own
// write error passed through.

// The four real-time status bytes, the first received in the low byte; KV_ERROR_PORT on any
// failure.
int QueryPrinterStatus(KVIO* port, unsigned int timeoutMs);
// 0 once the printer has worked through everything sent before the request.
int QueryPrinterBufferEmpty(KVIO* port, unsigned int timeoutMs);
// 0 when the printer reports the job before the request, numbered `sequence` (0-9), printed.
int QueryPrintResult(KVIO* port, unsigned int timeoutMs, unsigned int sequence);
// 0 when the printer answers the identity exchange correctly.
int CheckPrinter(KVIO* port, unsigned int timeoutMs);

// The six answer bytes a printer gives for the four identity digits ('0'-'9').
void IdentityAnswer(const unsigned char digits[4], unsigned char answer[6]);
